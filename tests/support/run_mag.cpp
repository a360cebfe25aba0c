#include "support/run_mag.h"

#include <unistd.h>

#include <fstream>
#include <iterator>

namespace testing_support {

MagRun RunMag(const std::filesystem::path& folder, const std::vector<std::string>& arguments)
{
    return RunProgram(MAG_BINARY, folder, arguments);
}

std::filesystem::path TestFolder(const std::string& name)
{
    const auto folder = std::filesystem::temp_directory_path() /
                        ("mag-test-" + std::to_string(getpid()) + "-" + name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

std::string ReadFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

}  // namespace testing_support
