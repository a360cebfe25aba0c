#include "program/folder_watch.h"
#include "files/utf8_path.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <system_error>
#include <thread>
#include <utility>

namespace program {
namespace {

// Each file's time of its last change and its size, by path.
using Snapshot = std::map<std::string, std::pair<std::filesystem::file_time_type, std::uintmax_t>>;

Snapshot Look(const std::filesystem::path& path)
{
    Snapshot snapshot;
    std::error_code error;
    auto add = [&](const std::filesystem::path& file) {
        std::error_code file_error;
        const auto time = std::filesystem::last_write_time(file, file_error);
        const auto size = std::filesystem::file_size(file, file_error);
        snapshot[files::Utf8Of(file)] = {time, file_error ? 0 : size};
    };
    if (!std::filesystem::is_directory(path, error)) {
        add(path);
        return snapshot;
    }
    for (std::filesystem::recursive_directory_iterator entry(path, error), end;
         !error && entry != end; entry.increment(error)) {
        if (entry->is_regular_file(error)) {
            add(entry->path());
        }
    }
    return snapshot;
}

}  // namespace

void WatchIssue(const std::filesystem::path& path, void (*changed)())
{
    std::thread([path, changed] {
        constexpr auto kLook = std::chrono::milliseconds(100);
        Snapshot seen = Look(path);
        Snapshot last = seen;
        for (;;) {
            std::this_thread::sleep_for(kLook);
            Snapshot now = Look(path);
            if (now == last && now != seen) {
                seen = now;
                changed();
            }
            last = std::move(now);
        }
    }).detach();
}

}  // namespace program
