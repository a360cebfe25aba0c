// The outputs of a run: a trace, screenshots, the WAV file and standard output. One that cannot
// be written is said with its path and reason, and the run ends with code 4.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "music/module_builder.h"
#include "support/run_mag.h"

namespace {

using music_test::SilentModule;
using testing_support::RunMag;
using testing_support::RunProgram;
using testing_support::TestFolder;
using testing_support::WriteFile;

std::filesystem::path FolderWithModule(const std::string& name)
{
    const auto folder = TestFolder(name);
    WriteFile(folder / "LANTERN.MOD", SilentModule("M.K.", 1));
    std::filesystem::create_directory(folder / "folder");
    return folder;
}

TEST(Outputs, ThatCannotBeWrittenEndTheRunWithCodeFourAndTheirReason)
{
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to write to";
    }
    struct Case {
        std::vector<std::string> outputs;
        std::string message;
    };
    const Case cases[] = {
        {{"--trace", "/dev/full"}, "mag: cannot write /dev/full: No space left on device\n"},
        {{"--shot", "1:/dev/full"}, "mag: cannot write /dev/full: No space left on device\n"},
        {{"--shot", "exit:/dev/full"}, "mag: cannot write /dev/full: No space left on device\n"},
        {{"--audio-out", "/dev/full"}, "mag: cannot write /dev/full: No space left on device\n"},
        {{"--shot", "3:missing/a.png"},
         "mag: cannot write missing/a.png: No such file or directory\n"},
        {{"--shot", "exit:folder"}, "mag: cannot write folder: Is a directory\n"},
        {{"--trace", "folder"}, "mag: cannot write folder: Is a directory\n"},
        {{"--audio-out", "missing/a.wav"},
         "mag: cannot write missing/a.wav: No such file or directory\n"},
        {{"--shot", "5000000:late.png"},
         "mag: no screenshot late.png: the run ended at frame 449\n"},
    };
    for (const Case& c : cases) {
        const auto folder = FolderWithModule("outputs");
        std::vector<std::string> arguments = {"--headless", "--keys", "4 Esc"};
        arguments.insert(arguments.end(), c.outputs.begin(), c.outputs.end());
        const auto run = RunMag(folder, arguments);
        EXPECT_EQ(run.exit_code, 4) << c.outputs[1];
        EXPECT_EQ(run.err, c.message) << c.outputs[1];
    }
}

TEST(Outputs, StandardOutputThatCannotBeWrittenIsCodeFour)
{
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to write to";
    }
    const std::vector<std::vector<std::string>> runs = {
        {"--help"},
        {"--version"},
        {"--headless", "--keys", "4 Esc"},
    };
    for (const auto& arguments : runs) {
        const auto folder = FolderWithModule("stdout");
        const auto run = RunProgram(MAG_BINARY, folder, arguments, "/dev/full");
        EXPECT_EQ(run.exit_code, 4) << arguments[0];
        EXPECT_EQ(run.err, "mag: cannot write standard output: No space left on device\n")
            << arguments[0];
    }
}

// A pipe cannot go back to the header that begins the file, and the size of a run's music is
// not known before it ends.
TEST(Outputs, AWavFileToAPipeIsRefused)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    const auto folder = FolderWithModule("wav-pipe");
    const std::string path = "/dev/fd/" + std::to_string(ends[1]);
    const auto run = RunMag(folder, {"--headless", "--keys", "4 Esc", "--audio-out", path});
    close(ends[0]);
    close(ends[1]);
    EXPECT_EQ(run.exit_code, 4);
    EXPECT_TRUE(run.err.starts_with("mag: cannot write " + path + ": Illegal seek")) << run.err;
}

TEST(Outputs, OneFileGivenToTwoOutputsIsRefused)
{
    const std::vector<std::vector<std::string>> outputs = {
        {"--trace", "out", "--audio-out", "out"},
        {"--trace", "./out", "--shot", "5:out"},
        {"--shot", "1:a.png", "--shot", "exit:folder/../a.png"},
    };
    for (const auto& given : outputs) {
        const auto folder = FolderWithModule("same-output");
        std::vector<std::string> arguments = {"--headless", "--keys", "4 Esc"};
        arguments.insert(arguments.end(), given.begin(), given.end());
        const auto run = RunMag(folder, arguments);
        EXPECT_EQ(run.exit_code, 2) << given[1];
        EXPECT_TRUE(run.err.starts_with("mag: two outputs are given the same file: ")) << run.err;
        EXPECT_FALSE(std::filesystem::exists(folder / "out")) << given[1];
    }
}

}  // namespace
