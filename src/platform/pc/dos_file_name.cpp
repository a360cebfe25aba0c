#include "platform/pc/dos_file_name.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>

namespace platform {
namespace {

char AsciiUpper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameButForCase(const std::string& a, const std::string& b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return AsciiUpper(x) == AsciiUpper(y);
           });
}

}  // namespace

std::string DosFileName(const std::string& name)
{
    std::error_code error;
    // symlink_status, so that a link is taken as it stands, whatever it points at.
    if (std::filesystem::symlink_status(name, error).type() !=
        std::filesystem::file_type::not_found) {
        return name;
    }
    std::optional<std::string> found;
    for (std::filesystem::directory_iterator entry(".", error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string candidate = entry->path().filename().string();
        if (SameButForCase(candidate, name) && (!found || candidate < *found)) {
            found = candidate;
        }
    }
    return found.value_or(name);
}

}  // namespace platform
