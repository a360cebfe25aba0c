// Frames pass while the reader waits for a key that the script presses at a later frame, as a
// monitor goes on refreshing: they are traced, shot and rendered as any others.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "music/module_builder.h"
#include "support/run_mag.h"
#include "support/trace.h"

namespace {

using music_test::SilentModule;
using testing_support::ReadFile;
using testing_support::ReadTrace;
using testing_support::RunMag;
using testing_support::TestFolder;
using testing_support::TraceFrame;
using testing_support::WriteFile;

// The frames in which `key` was read.
std::vector<std::int64_t> FramesReading(const std::vector<TraceFrame>& trace, const char* key)
{
    std::vector<std::int64_t> frames;
    for (const TraceFrame& frame : trace) {
        for (const std::string& read : frame.keys) {
            if (read == key) {
                frames.push_back(frame.frame);
            }
        }
    }
    return frames;
}

TEST(WaitingFrames, PassUntilTheFrameOfTheNextKey)
{
    const auto folder = TestFolder("waiting-frames");
    WriteFile(folder / "LANTERN.MOD", SilentModule("8CHN", 2));
    const auto run =
        RunMag(folder, {"--headless", "--keys", "4 @1000:Esc", "--trace", "trace.jsonl", "--shot",
                        "65:faded-in.png", "--shot", "150:idle.png", "--audio-out", "music.wav"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto trace = ReadTrace(folder / "trace.jsonl");
    // The end sequence takes 288 frames from the frame Esc is read in.
    ASSERT_EQ(trace.size(), 1288u);
    EXPECT_EQ(FramesReading(trace, "0x01"), std::vector<std::int64_t>{1000});
    for (std::size_t f = 65; f < 999; ++f) {
        ASSERT_EQ(trace[f].palette, trace[64].palette) << "frame " << trace[f].frame;
        ASSERT_EQ(trace[f].screen, trace[64].screen) << "frame " << trace[f].frame;
    }
    EXPECT_EQ(ReadFile(folder / "idle.png"), ReadFile(folder / "faded-in.png"))
        << "frame 150 shows the menu as it stands once faded in";
    // 1,288 frames of 48,000 x 800 x 525 / 25,175,000 samples, 4 bytes each, behind the header.
    EXPECT_EQ(ReadFile(folder / "music.wav").size(), 44u + 1'031'423u * 4u);
}

// A plain token is pressed as soon as the reader waits; a key whose frame has passed already
// is pressed at once too.
TEST(WaitingFrames, PassNotForAPlainTokenOrAFrameGoneBy)
{
    const auto folder = TestFolder("waiting-frames-plain");
    WriteFile(folder / "LANTERN.MOD", SilentModule("8CHN", 2));
    const auto run = RunMag(folder, {"--headless", "--keys", "4 Down @10:Esc", "--trace", "t"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto trace = ReadTrace(folder / "t");
    EXPECT_EQ(FramesReading(trace, "0x50"), std::vector<std::int64_t>{65});
    EXPECT_EQ(FramesReading(trace, "0x01"), std::vector<std::int64_t>{65});
    EXPECT_EQ(trace.size(), 65u + 288u);
}

// The prompt's cursor blinks by itself while the reader waits: on for 114.1 ms, off for as
// long, which is 6.84 of the frames that the trace counts. So the screen changes in frames 7, 14,
// 21, 28, 35, 42, 48 and 55, and nowhere else, until the port's digit.
TEST(WaitingFrames, ShowThePromptsCursorBlinking)
{
    const auto folder = TestFolder("waiting-frames-cursor");
    WriteFile(folder / "LANTERN.MOD", SilentModule("8CHN", 2));
    const auto run = RunMag(folder, {"--headless", "--keys", "@60:4 Esc", "--trace", "t", "--shot",
                                     "6:shown.png", "--shot", "7:hidden.png"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto trace = ReadTrace(folder / "t");
    std::vector<std::int64_t> changes;
    for (std::size_t i = 1; i < trace.size() && trace[i].frame < 60; ++i) {
        ASSERT_EQ(trace[i].mode, "text") << "frame " << trace[i].frame;
        if (trace[i].screen != trace[i - 1].screen) {
            changes.push_back(trace[i].frame);
        }
    }
    EXPECT_EQ(changes, (std::vector<std::int64_t>{7, 14, 21, 28, 35, 42, 48, 55}));
    EXPECT_NE(ReadFile(folder / "shown.png"), ReadFile(folder / "hidden.png"));
}

}  // namespace
