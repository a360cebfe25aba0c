#pragma once

// The modules of a corpus folder (`.mod` in any case), in name order, for the tests and the
// measures that go through all of them.

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <vector>

namespace music_test {

inline std::vector<std::filesystem::path> CorpusModules(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".mod") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace music_test
