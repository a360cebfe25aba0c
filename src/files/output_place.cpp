#include "files/output_place.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "files/shown_text.h"
#include "files/system.h"
#include "files/utf8_path.h"

namespace files {
namespace {

namespace fs = std::filesystem;

// The place a path names, its links resolved as far as the path exists.
fs::path Resolved(const std::string& path)
{
    std::error_code error;
    fs::path resolved = fs::weakly_canonical(fs::absolute(PathOf(path), error), error);
    return error ? fs::absolute(PathOf(path), error).lexically_normal() : resolved;
}

bool IsStream(const std::string& path)
{
    const Kind kind = LedToBy(path).kind;
    return kind != Kind::Missing && kind != Kind::Regular && kind != Kind::Directory;
}

bool SameFile(const std::string& a, const std::string& b)
{
    std::error_code error;
    if (const bool same = fs::equivalent(PathOf(a), PathOf(b), error); !error) {
        return same;
    }
    return Resolved(a) == Resolved(b);
}

bool Inside(const fs::path& path, const fs::path& folder)
{
    const auto [in_folder, in_path] =
        std::mismatch(folder.begin(), folder.end(), path.begin(), path.end());
    // "a/b/" ends in an empty name, which any path under it matches.
    return in_folder == folder.end() ||
           (std::next(in_folder) == folder.end() && in_folder->empty());
}

}  // namespace

bool LiesInside(const std::string& path, const std::string& folder)
{
    return Inside(Resolved(path), Resolved(folder));
}

std::optional<std::string> OutputOverInput(const std::string& output, const Inputs& inputs)
{
    if (IsStream(output)) {
        return std::nullopt;
    }
    for (const std::string& file : inputs.files) {
        if (SameFile(output, file)) {
            return Shown(output) + " is the input " + Shown(file);
        }
    }
    for (const std::string& folder : inputs.folders) {
        if (LiesInside(output, folder)) {
            return Shown(output) + " lies inside the input folder " + Shown(folder);
        }
    }
    return std::nullopt;
}

}  // namespace files
