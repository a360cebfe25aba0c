// Every read of an input and every write and close of an output failed once, as a disk that
// breaks or fills up fails them: strace's fault injection makes the N-th such call on one file
// fail, and the run must end with its message and exit code, never with a crash, a hang or a
// silent success. Each path is failed at its first, second, middle and last call. An output is
// written to its temporary, .NAME.tmp beside it: after each failure the file at the output's
// path still holds what it held before, byte for byte, and no temporary is left.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "music/module_builder.h"
#include "support/run_mag.h"
#include "tools/issue_folders.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunProgram;
using testing_support::TestFolder;
using testing_support::WriteFile;

namespace fs = std::filesystem;

struct Fault {
    std::string what;
    std::string program;
    std::vector<std::string> arguments;
    fs::path file;        // the one whose calls fail; absolute, as strace matches it
    std::string syscall;  // read, write, close or lseek
    std::string error;    // EIO, ENOSPC
    int exit_code;
    std::string message;   // on standard error, or on standard output for the reader's load
    fs::path output = {};  // the output written through `file`, which must stay as it was
};

fs::path Temporary(const fs::path& output)
{
    return output.parent_path() / ("." + output.filename().string() + ".tmp");
}

// A fault on the writing of `output`: its temporary's calls fail.
Fault OnOutput(std::string what, std::string program, std::vector<std::string> arguments,
               const fs::path& output, std::string syscall, std::string error, std::string message)
{
    return {std::move(what),
            std::move(program),
            std::move(arguments),
            Temporary(output),
            std::move(syscall),
            std::move(error),
            4,
            std::move(message),
            output};
}

bool StraceWorks()
{
    const auto folder = TestFolder("strace-probe");
    return RunProgram("/usr/bin/strace", folder, {"-qq", "-o", "/dev/null", "/bin/true"})
               .exit_code == 0;
}

// strace with `options` around the fault's program; LeakSanitizer cannot run under ptrace.
testing_support::MagRun Traced(const Fault& fault, const fs::path& folder,
                               std::vector<std::string> options)
{
    std::vector<std::string> arguments = {"ASAN_OPTIONS=detect_leaks=0",
                                          "/usr/bin/strace",
                                          "-f",
                                          "-qq",
                                          "-P",
                                          fault.file.string(),
                                          "-e",
                                          "trace=" + fault.syscall};
    arguments.insert(arguments.end(), options.begin(), options.end());
    arguments.push_back(fault.program);
    arguments.insert(arguments.end(), fault.arguments.begin(), fault.arguments.end());
    return RunProgram("/usr/bin/env", folder, arguments);
}

int CallsMade(const Fault& fault, const fs::path& folder)
{
    const fs::path log = folder / "strace.log";
    Traced(fault, folder, {"-o", log.string()});
    const std::string text = ReadFile(log);
    int calls = 0;
    for (std::size_t at = 0; (at = text.find(fault.syscall + "(", at)) != std::string::npos; ++at) {
        ++calls;
    }
    return calls;
}

void ExpectEachCallFailed(const Fault& fault, const fs::path& folder)
{
    SCOPED_TRACE(fault.what);
    const int calls = CallsMade(fault, folder);
    ASSERT_GT(calls, 0) << "no " << fault.syscall << " of " << fault.file;
    const std::set<int> whens = {1, std::min(2, calls), (calls + 1) / 2, calls};
    const std::string previous = "what stood here before";
    for (const int when : whens) {
        if (!fault.output.empty()) {
            testing_support::WriteFile(fault.output,
                                       std::vector<std::uint8_t>(previous.begin(), previous.end()));
        }
        const auto run = Traced(fault, folder,
                                {"-o", "/dev/null", "-e",
                                 "inject=" + fault.syscall + ":error=" + fault.error +
                                     ":when=" + std::to_string(when)});
        EXPECT_EQ(run.exit_code, fault.exit_code) << "call " << when << " of " << calls << "\n"
                                                  << run.err;
        EXPECT_NE((run.err + run.out).find(fault.message), std::string::npos)
            << "call " << when << " of " << calls << "\n"
            << run.err;
        if (!fault.output.empty()) {
            EXPECT_EQ(ReadFile(fault.output), previous) << "call " << when << " of " << calls;
            EXPECT_FALSE(fs::exists(fault.file)) << "call " << when << " of " << calls;
        }
    }
}

TEST(FaultInjection, FailsEveryReadAndWriteOfTheReader)
{
    if (!StraceWorks()) {
        GTEST_SKIP() << "strace cannot trace here";
    }
    const auto folder = TestFolder("faults-reader");
    WriteFile(folder / "LANTERN.MOD", music_test::SilentModule("8CHN", 2));
    const std::vector<std::string> run = {"--headless", "--keys", "4 Esc"};
    auto with = [&](std::vector<std::string> more) {
        std::vector<std::string> all = run;
        all.insert(all.end(), more.begin(), more.end());
        return all;
    };
    const auto trace = folder / "trace.jsonl";
    const auto shot = folder / "shot.png";
    const auto wav = folder / "music.wav";
    const std::string full = "No space left on device";
    const std::string broken = "Input/output error";
    const Fault faults[] = {
        {"the module's read", MAG_BINARY, run, folder / "LANTERN.MOD", "read", "EIO", 1,
         "Error Loading MOD-File!"},
        OnOutput("the trace's writes", MAG_BINARY, with({"--trace", trace}), trace, "write",
                 "ENOSPC", "mag: cannot write " + trace.string() + ": " + full),
        OnOutput("the trace's close", MAG_BINARY, with({"--trace", trace}), trace, "close", "EIO",
                 "mag: cannot write " + trace.string() + ": " + broken),
        OnOutput("a screenshot's writes", MAG_BINARY, with({"--shot", "70:" + shot.string()}), shot,
                 "write", "ENOSPC", "mag: cannot write " + shot.string() + ": " + full),
        OnOutput("a screenshot's close", MAG_BINARY, with({"--shot", "exit:" + shot.string()}),
                 shot, "close", "EIO", "mag: cannot write " + shot.string() + ": " + broken),
        OnOutput("the WAV file's writes", MAG_BINARY, with({"--audio-out", wav}), wav, "write",
                 "ENOSPC", "mag: cannot write " + wav.string() + ": " + full),
        OnOutput("the WAV file's seek to its header", MAG_BINARY, with({"--audio-out", wav}), wav,
                 "lseek", "EIO", "mag: cannot write " + wav.string()),
        OnOutput("the WAV file's close", MAG_BINARY, with({"--audio-out", wav}), wav, "close",
                 "EIO", "mag: cannot write " + wav.string() + ": " + broken),
        {"standard output", MAG_BINARY, run, folder / "stdout.txt", "write", "ENOSPC", 4,
         "mag: cannot write standard output: " + full},
    };
    for (const Fault& fault : faults) {
        ExpectEachCallFailed(fault, folder);
    }
}

TEST(FaultInjection, FailsEveryReadAndWriteOfTheTools)
{
    if (!StraceWorks()) {
        GTEST_SKIP() << "strace cannot trace here";
    }
    const auto folder = testing_support::SampleIssueCopy("faults-tools");
    WriteFile(folder / "a.mod", music_test::SilentModule("M.K.", 1));
    // The packed issue goes outside the folder, where the build puts it.
    const auto out_cpp = folder.parent_path() / "issue_data.cpp";
    const auto wav = folder / "a.wav";
    const auto composed = folder / "composed.mod";
    const std::string broken = "Input/output error";
    const std::string full = "No space left on device";
    std::vector<Fault> faults;
    for (const char* name : {"titles.txt", "font.txt", "palettes.txt", "music/lantern.txt",
                             "articles/00-welcome-aboard.txt", "background.png", "end.png"}) {
        faults.push_back({std::string("mag-pack's read of ") + name,
                          MAG_PACK_BINARY,
                          {"check", "."},
                          folder / name,
                          "read",
                          "EIO",
                          1,
                          std::string(name) + ": error: cannot read: " + broken});
    }
    const std::vector<std::string> build = {"build", ".", "-o", out_cpp};
    const std::vector<std::string> render = {"a.mod", "--seconds", "2", "-o", wav};
    const std::vector<std::string> compose = {"music/lantern.txt", "-o", composed};
    const Fault more[] = {
        OnOutput("mag-pack's output", MAG_PACK_BINARY, build, out_cpp, "write", "ENOSPC",
                 "mag-pack: cannot write " + out_cpp.string() + ": " + full),
        OnOutput("mag-pack's close", MAG_PACK_BINARY, build, out_cpp, "close", "EIO",
                 "mag-pack: cannot write " + out_cpp.string() + ": " + broken),
        {"modtrace's read",
         MODTRACE_BINARY,
         {"a.mod"},
         folder / "a.mod",
         "read",
         "EIO",
         1,
         "modtrace: cannot read a.mod: " + broken},
        {"modtrace's output",
         MODTRACE_BINARY,
         {"a.mod"},
         folder / "stdout.txt",
         "write",
         "ENOSPC",
         4,
         "modtrace: cannot write standard output: " + full},
        {"modrender's read", MODRENDER_BINARY, render, folder / "a.mod", "read", "EIO", 1,
         "modrender: cannot read a.mod: " + broken},
        OnOutput("modrender's writes", MODRENDER_BINARY, render, wav, "write", "ENOSPC",
                 "modrender: cannot write " + wav.string() + ": " + full),
        OnOutput("modrender's close", MODRENDER_BINARY, render, wav, "close", "EIO",
                 "modrender: cannot write " + wav.string() + ": " + broken),
        {"modcompose's read", MODCOMPOSE_BINARY, compose, folder / "music/lantern.txt", "read",
         "EIO", 1, "music/lantern.txt: error: cannot read: " + broken},
        OnOutput("modcompose's output", MODCOMPOSE_BINARY, compose, composed, "write", "ENOSPC",
                 "modcompose: cannot write " + composed.string() + ": " + full),
        OnOutput("modcompose's close", MODCOMPOSE_BINARY, compose, composed, "close", "EIO",
                 "modcompose: cannot write " + composed.string() + ": " + broken),
        // The last two steps of putting any output in place, the same code for every tool.
        OnOutput("modcompose's sync", MODCOMPOSE_BINARY, compose, composed, "fdatasync", "EIO",
                 "modcompose: cannot write " + composed.string() + ": " + broken),
        OnOutput("modcompose's rename", MODCOMPOSE_BINARY, compose, composed, "rename", "EIO",
                 "modcompose: cannot write " + composed.string() + ": " + broken),
    };
    faults.insert(faults.end(), std::begin(more), std::end(more));
    for (const Fault& fault : faults) {
        ExpectEachCallFailed(fault, folder);
    }
}

}  // namespace
