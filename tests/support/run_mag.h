#pragma once

// Runs the reader as a person or a script would: the mag binary, in a folder of the test's own,
// with its standard output and standard error caught. Running a program is each system's own:
// fork and exec (run_program_posix.cpp), CreateProcess (run_program_windows.cpp).

#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

struct MagRun {
    int exit_code = -1;
    std::string out;
    std::string err;
};

MagRun RunMag(const std::filesystem::path& folder, const std::vector<std::string>& arguments);

// Runs `program` so, its standard output going to `standard_output` where one is given (then
// `out` stays empty).
MagRun RunProgram(const std::string& program, const std::filesystem::path& folder,
                  const std::vector<std::string>& arguments,
                  const std::filesystem::path& standard_output = {});

// A fresh, empty folder for one test.
std::filesystem::path TestFolder(const std::string& name);

void WriteFile(const std::filesystem::path& path, const std::vector<std::uint8_t>& bytes);
std::string ReadFile(const std::filesystem::path& path);

}  // namespace testing_support
