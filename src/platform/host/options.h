#pragma once

// The command line. `mag` with no arguments is the reader as the issue describes it; the
// options serve the person at the keyboard (window and sound) and the tests (a headless run).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

struct ShotRequest {
    // The frame to capture, or nothing for the screen as the run ends.
    std::optional<std::int64_t> frame;
    std::string path;
};

// What the program is, as its main says: the title the window shows, and what it reads.
struct Program {
    std::string title;
    std::string about;
};

struct Options {
    // The window's title.
    std::string title;
    bool fullscreen = false;
    int scale = 0;  // 0: the largest whole factor that fits the screen
    bool integer_scale = false;
    bool nosound = false;
    bool headless = false;
    std::string keys;
    std::string trace_path;
    std::vector<ShotRequest> shots;
    std::string audio_out_path;
};

// What the command line asks for: run with these options, print a text and end with code 0
// (--help, --version), or refuse with a one-line message (exit code 2).
struct PrintAndExit {
    std::string text;
};
struct Refusal {
    std::string message;
};
using CommandLine = std::variant<Options, PrintAndExit, Refusal>;

CommandLine ParseCommandLine(const std::vector<std::string>& arguments, const Program& program);

}  // namespace platform
