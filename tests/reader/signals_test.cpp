// A run ended by a signal, as when the terminal that started it is closed: at once and cleanly,
// with exit code 0. SDL's dummy video driver stands in for a display.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fcntl.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "music/module_builder.h"
#include "support/run_mag.h"

namespace {

using testing_support::ReadFile;
using testing_support::TestFolder;

struct Ended {
    bool exited = false;
    int status = 0;
};

// Waits at most `seconds` for `child` to end.
Ended WaitFor(pid_t child, int seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int status = 0;
    while (std::chrono::steady_clock::now() < deadline) {
        if (waitpid(child, &status, WNOHANG) == child) {
            return {true, status};
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    kill(child, SIGKILL);
    waitpid(child, &status, 0);
    return {};
}

// mag with `arguments` in `folder`, standard output to stdout.txt there, SDL's video driver the
// dummy one.
pid_t StartMag(const std::filesystem::path& folder, std::vector<std::string> arguments)
{
    const auto out_path = folder / "stdout.txt";
    arguments.insert(arguments.begin(), MAG_BINARY);
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        const int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        const int none = open("/dev/null", O_RDWR);
        dup2(out, STDOUT_FILENO);
        dup2(none, STDERR_FILENO);
        dup2(none, STDIN_FILENO);
        if (chdir(folder.c_str()) != 0) {
            _exit(127);
        }
        execv(argv[0], argv.data());
        _exit(127);
    }
    return child;
}

TEST(Signals, EndAWindowsRunWithCodeZero)
{
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        const auto folder = TestFolder("signals");
        const auto out_path = folder / "stdout.txt";
        const pid_t child = StartMag(folder, {"--nosound"});
        // The banner's prompt is printed once the window is up and the reader waits for a key.
        bool prompting = false;
        for (int tries = 0; tries < 500 && !prompting; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            prompting = ReadFile(out_path).ends_with("2x0?");
            int status = 0;
            if (!prompting && waitpid(child, &status, WNOHANG) == child) {
                GTEST_SKIP() << "no window opens here, not even with SDL's dummy driver";
            }
        }
        ASSERT_TRUE(prompting) << "no prompt after ten seconds";
        kill(child, signal_number);
        const Ended ended = WaitFor(child, 10);
        ASSERT_TRUE(ended.exited) << "still running ten seconds after the signal";
        EXPECT_TRUE(WIFEXITED(ended.status)) << "killed by signal " << WTERMSIG(ended.status);
        EXPECT_EQ(WEXITSTATUS(ended.status), 0);
    }
}

// A headless run whose frames pass while it waits for a key due far ahead: the signal ends it at
// the next frame, with its trace closed whole.
TEST(Signals, EndAHeadlessRunWithCodeZeroAndItsOutputsWhole)
{
    for (const int signal_number : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal_number));
        const auto folder = TestFolder("signals-headless");
        testing_support::WriteFile(folder / "LANTERN.MOD", music_test::SilentModule("M.K.", 1));
        const pid_t child =
            StartMag(folder, {"--headless", "--keys", "4 @2000000000:Esc", "--trace", "t"});
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        kill(child, signal_number);
        const Ended ended = WaitFor(child, 10);
        ASSERT_TRUE(ended.exited) << "still running ten seconds after the signal";
        EXPECT_TRUE(WIFEXITED(ended.status)) << "killed by signal " << WTERMSIG(ended.status);
        EXPECT_EQ(WEXITSTATUS(ended.status), 0);
        const std::string trace = ReadFile(folder / "t");
        EXPECT_GT(trace.size(), 0u);
        EXPECT_TRUE(trace.ends_with("]}\n")) << "the last line is cut";
        std::filesystem::remove_all(folder);
    }
}

}  // namespace
