// modtrace and modrender as a person runs them: their numbers read whole, their outputs
// checked.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "music/module_builder.h"
#include "support/run_mag.h"

namespace {

using music_test::SilentModule;
using testing_support::RunProgram;
using testing_support::TestFolder;
using testing_support::WriteFile;

TEST(MusicTools, RefuseABadNumberOrAnOptionGivenTwice)
{
    const auto folder = TestFolder("music-tools-numbers");
    WriteFile(folder / "a.mod", SilentModule("M.K.", 1));
    const std::vector<std::vector<std::string>> runs = {
        {MODTRACE_BINARY, "a.mod", "--ticks", ""},
        {MODTRACE_BINARY, "a.mod", "--ticks", " 5"},
        {MODTRACE_BINARY, "a.mod", "--ticks", "+5"},
        {MODTRACE_BINARY, "a.mod", "--ticks", "5x"},
        {MODRENDER_BINARY, "a.mod", "-o", "a.wav", "--seconds", ""},
        {MODRENDER_BINARY, "a.mod", "-o", "a.wav", "--seconds", " 1"},
        {MODRENDER_BINARY, "a.mod", "-o", "a.wav", "--seconds", "1s"},
        {MODRENDER_BINARY, "a.mod", "-o", "a.wav", "--seconds", "1", "--separation", "nan"},
        {MODRENDER_BINARY, "a.mod", "-o", "a.wav", "--seconds", "0x10"},
        {MODRENDER_BINARY, "a.mod", "-o", "a.wav", "--seconds", "1e2"},
        {MODRENDER_BINARY, "a.mod", "-o", "a.wav", "--seconds", "-1"},
        {MODRENDER_BINARY, "a.mod", "-o", "a.wav", "-o", "b.wav", "--seconds", "1"},
        {MODRENDER_BINARY, "a.mod", "-o", "a.wav", "--seconds", "1", "--seconds", "2"},
    };
    for (const auto& run_of : runs) {
        const std::vector<std::string> arguments(run_of.begin() + 1, run_of.end());
        const auto run = RunProgram(run_of[0], folder, arguments);
        EXPECT_EQ(run.exit_code, 2) << run_of[0] << " '" << run_of.back() << "'";
        EXPECT_TRUE(run.err.starts_with("usage: ")) << run.err;
    }
    const auto long_run =
        RunProgram(MODRENDER_BINARY, folder, {"a.mod", "-o", "a.wav", "--seconds", "22001"});
    EXPECT_EQ(long_run.exit_code, 2);
    EXPECT_EQ(long_run.err, "modrender: --seconds takes at most 22000: a WAV file holds 4 GiB\n");
    EXPECT_FALSE(std::filesystem::exists(folder / "a.wav"));
}

TEST(MusicTools, SayWhenTheirOutputCannotBeWritten)
{
    // Writes to this device fail as if the disk were full, which gives a repeatable error; systems
    // without it skip the test.
    if (!std::filesystem::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to write to";
    }
    const auto folder = TestFolder("music-tools-outputs");
    WriteFile(folder / "a.mod", SilentModule("M.K.", 1));
    // Here standard output itself goes to the full device, while modrender below opens it by name.
    const auto trace = RunProgram(MODTRACE_BINARY, folder, {"a.mod"}, "/dev/full");
    EXPECT_EQ(trace.exit_code, 4);
    EXPECT_EQ(trace.err, "modtrace: cannot write standard output: No space left on device\n");
    const auto render =
        RunProgram(MODRENDER_BINARY, folder, {"a.mod", "--seconds", "1", "-o", "/dev/full"});
    EXPECT_EQ(render.exit_code, 4);
    EXPECT_EQ(render.err, "modrender: cannot write /dev/full: No space left on device\n");
}

// modrender knows the length before the first sample, so its WAV file may go down a pipe.
TEST(MusicTools, ModrenderWritesItsWavFileToAPipe)
{
    const auto folder = TestFolder("music-tools-pipe");
    WriteFile(folder / "a.mod", SilentModule("M.K.", 1));
    // The shell puts a real pipe on standard output, where a writer cannot seek back to fill in
    // sizes. The exit code is that of cat, the last command, so the checks on a.wav are what show
    // that modrender wrote everything.
    const auto run = RunProgram("/bin/sh", folder,
                                {"-c", std::string(MODRENDER_BINARY) +
                                           " a.mod --seconds 0.5 -o /dev/stdout | cat > a.wav"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const std::string wav = testing_support::ReadFile(folder / "a.wav");
    // A 44-byte header, then half a second at 48,000 frames a second, with 4 bytes a frame.
    ASSERT_EQ(wav.size(), 44u + 24'000u * 4u);
    EXPECT_EQ(wav.substr(0, 4), "RIFF");
    EXPECT_EQ(wav.substr(8, 4), "WAVE");
}

}  // namespace

// What stands at modcompose's output path and cannot be written stays as it was: a device
// node (the real /dev/full would be gone, run as root), a folder, a file the user may not write.
TEST(MusicTools, ModcomposeLeavesWhatItCannotWriteAsItWas)
{
    namespace fs = std::filesystem;
    const auto folder = TestFolder("modcompose-outputs");
    const std::string source = MAG_SAMPLE_ISSUE_DIR "/music/lantern.txt";
    const bool root = geteuid() == 0;
    // A device of its own to lose, where this user may make one.
    fs::path device = "/dev/full";
    if (root && mknod((folder / "full").c_str(), S_IFCHR, makedev(1, 7)) == 0) {
        device = folder / "full";
        chmod(device.c_str(), 0666);
    }
    fs::create_directory(folder / "folder");
    WriteFile(folder / "read-only.mod", {'o', 'l', 'd'});
    fs::permissions(folder / "read-only.mod",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    // Root may write any file, so the runs are made as nobody: in a folder anyone may write,
    // where a rename could replace the read-only file as its deletion did.
    fs::permissions(folder, fs::perms::all);
    const struct {
        fs::path path;
        std::string reason;
    } cases[] = {
        {device, "No space left on device"},
        {folder / "folder", "Is a directory"},
        {folder / "read-only.mod", "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        std::vector<std::string> arguments = {MODCOMPOSE_BINARY, source, "-o", c.path.string()};
        if (root) {
            arguments.insert(arguments.begin(), {"/usr/bin/setpriv", "--reuid=65534",
                                                 "--regid=65534", "--clear-groups"});
        }
        const fs::file_status before = fs::symlink_status(c.path);
        const auto run = RunProgram(arguments[0], folder, {arguments.begin() + 1, arguments.end()});
        EXPECT_EQ(run.exit_code, 4) << run.err;
        EXPECT_EQ(run.err, "modcompose: cannot write " + c.path.string() + ": " + c.reason + "\n");
        EXPECT_EQ(fs::symlink_status(c.path).type(), before.type());
    }
    EXPECT_TRUE(fs::is_empty(folder / "folder"));
    EXPECT_EQ(testing_support::ReadFile(folder / "read-only.mod"), "old");
}
