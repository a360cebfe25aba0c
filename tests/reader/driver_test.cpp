// The program from start to end, run headless as a script would run it.

#include <gtest/gtest.h>

#include <string>

#include "issue/issue.h"
#include "music/module_builder.h"
#include "support/run_mag.h"
#include "support/trace.h"

namespace {

using music_test::SilentModule;
using testing_support::ReadTrace;
using testing_support::RunMag;
using testing_support::TestFolder;
using testing_support::TraceFrame;
using testing_support::WriteFile;

const std::string kBanner =
    "\nVOR 3: Ombrelune\r\n\nPress the middle number of your GUS baseport,\r\n"
    "or select a free address if you don't own a GUS:\r\n -> 2x0?";
const std::string kRefusal =
    "\r\nNo NO! Are you stupid or something?\r\nI said a NUMBER.. That's 12345678, those "
    "things.\n\rNow, let's try it again:\r\n -> 2x0?";
const std::string kInitOk = "\n\rInit OK, Loading MOD-File...\r\n";
const std::string kFarewell = "VOR3 - Don't forget to vote !\r\n\n";

std::array<std::uint8_t, 48> Palette(const issue::Palette& values)
{
    std::array<std::uint8_t, 48> palette{};
    std::copy(values.begin(), values.end(), palette.begin());
    return palette;
}

// Each frame of a fade moves every component one unit toward `to` until it arrives there.
void ExpectFade(const std::vector<TraceFrame>& trace, std::size_t first,
                std::array<std::uint8_t, 48> from, const std::array<std::uint8_t, 48>& to,
                std::size_t frames = 64)
{
    for (std::size_t f = first; f < first + frames; ++f) {
        for (std::size_t k = 0; k < 48; ++k) {
            from[k] = static_cast<std::uint8_t>(from[k] + (from[k] < to[k]) - (from[k] > to[k]));
        }
        ASSERT_EQ(trace[f].palette, from) << "frame " << trace[f].frame;
    }
}

TEST(Program, RunsFromThePromptThroughTheEndSequenceToTheFarewell)
{
    const auto folder = TestFolder("end-sequence");
    WriteFile(folder / "LANTERN.MOD", SilentModule("8CHN", 2));
    const auto run = RunMag(folder, {"--headless", "--keys", "4 Esc", "--trace", "trace.jsonl"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, kBanner + kInitOk + kFarewell);

    const auto trace = ReadTrace(folder / "trace.jsonl");
    // The menu is built in a frame under the veil and fades in; Esc on it runs the end
    // sequence.
    ASSERT_EQ(trace.size(), 1u + 64u + 64u + 64u + 3u * 32u + 64u);
    const auto& palettes = issue::InitialPalettes();
    EXPECT_EQ(trace[0].palette, Palette(palettes.veil));
    ExpectFade(trace, 1, Palette(palettes.veil), Palette(palettes.menu));
    ExpectFade(trace, 65, Palette(palettes.menu), Palette(palettes.veil));
    ExpectFade(trace, 129, Palette(palettes.veil), Palette(palettes.end));
    for (std::size_t f = 193; f < 289; ++f) {
        // Three frames a unit, from the volume an 8-channel module is loaded at.
        EXPECT_EQ(trace[f].volume, 32 - static_cast<int>(f - 193 + 1) / 3) << "frame " << f + 1;
        EXPECT_EQ(trace[f].palette, Palette(palettes.end)) << "frame " << f + 1;
    }
    // The text mode comes back within the last frame of the fade to black.
    ExpectFade(trace, 289, Palette(palettes.end), Palette(palettes.black), 63);
    EXPECT_EQ(trace[351].mode, "graphics");
    EXPECT_EQ(trace.back().mode, "text");
    EXPECT_EQ(trace.back().volume, 0);
}

TEST(Program, RefusesEveryKeyButOneToSevenAtThePrompt)
{
    const auto folder = TestFolder("prompt");
    WriteFile(folder / "LANTERN.MOD", SilentModule("M.K.", 1));
    const auto run = RunMag(folder, {"--headless", "--keys", "0 9 Esc KP3 1 Esc"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.out, kBanner + kRefusal + kRefusal + kRefusal + kRefusal + kInitOk + kFarewell);
}

TEST(Program, EndsWithItsMessageInTextModeWhenTheModuleCannotBeLoaded)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> module;  // empty: no file
        std::string message;
    };
    const Case cases[] = {
        {"no LANTERN.MOD in the folder", {}, "MOD-File not Found!\r\n"},
        {"patterns that do not fit the memory left", SilentModule("8CHN", 128),
         "Not enough Base-Memory for MOD-File!\n\r"},
        {"a file of garbage", std::vector<std::uint8_t>(100, 0xFF), "Error Loading MOD-File!\n\r"},
        {"a file shorter than the patterns it declares",
         [] {
             auto module = SilentModule("M.K.", 3);
             module.resize(module.size() - 1);
             return module;
         }(),
         "Error Loading MOD-File!\n\r"},
    };
    for (const Case& c : cases) {
        const auto folder = TestFolder("load-failure");
        if (!c.module.empty()) {
            WriteFile(folder / "LANTERN.MOD", c.module);
        }
        const auto run = RunMag(folder, {"--headless", "--keys", "4", "--trace", "trace.jsonl"});
        EXPECT_EQ(run.exit_code, 1) << c.what;
        EXPECT_EQ(run.out, kBanner + kInitOk + c.message) << c.what;
        EXPECT_TRUE(ReadTrace(folder / "trace.jsonl").empty()) << c.what << ": still in text mode";
    }
}

TEST(Program, EndsWithCodeThreeWhenTheScriptedKeysRunOut)
{
    const auto folder = TestFolder("keys-run-out");
    WriteFile(folder / "LANTERN.MOD", SilentModule("M.K.", 1));
    const auto run = RunMag(folder, {"--headless", "--keys", "4"});
    EXPECT_EQ(run.exit_code, 3);
    EXPECT_NE(run.err.find("no keys left"), std::string::npos) << run.err;
}

TEST(Program, RefusesABadOptionOrKeyWithCodeTwoAndOneLine)
{
    const auto folder = TestFolder("bad-options");
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--frobnicate"},
          std::vector<std::string>{"--headless", "--keys", "4 Esc Hyper"},
          std::vector<std::string>{"--headless", "--shot", "x"}}) {
        const auto run = RunMag(folder, arguments);
        EXPECT_EQ(run.exit_code, 2) << arguments.back();
        EXPECT_TRUE(run.out.empty());
        ASSERT_FALSE(run.err.empty());
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    }
}

}  // namespace

namespace {

// A headless run over the reader's screens with an 8-channel module in the folder.
std::vector<TraceFrame> TraceOf(const std::string& keys, int expected_exit_code = 3)
{
    const auto folder = TestFolder("screens");
    WriteFile(folder / "LANTERN.MOD", SilentModule("8CHN", 1));
    const auto run = RunMag(folder, {"--headless", "--keys", keys, "--trace", "trace.jsonl"});
    EXPECT_EQ(run.exit_code, expected_exit_code) << keys << "\n" << run.err;
    return ReadTrace(folder / "trace.jsonl");
}

std::vector<std::int64_t> FramesReadingKeys(const std::vector<TraceFrame>& trace)
{
    std::vector<std::int64_t> frames;
    for (const TraceFrame& frame : trace) {
        for (std::size_t k = 0; k < frame.keys.size(); ++k) {
            frames.push_back(frame.frame);
        }
    }
    return frames;
}

TEST(Screens, HandleKeysTypedDuringAFadeInOrderAfterIt)
{
    // Esc typed during the menu's fade-in ends the program as soon as the fade is over.
    const auto ended = TraceOf("4 @10:Esc", 0);
    EXPECT_EQ(ended.size(), 65u + 288u);
    EXPECT_EQ(FramesReadingKeys(ended), std::vector<std::int64_t>{65});

    // Two Downs typed during it move twice, in order, in the frame the fade ends.
    const auto moved = TraceOf("4 @10:Down @11:Down");
    const auto pressed = TraceOf("4 Down Down");
    ASSERT_EQ(moved.size(), 65u);
    EXPECT_EQ(moved.back().keys, (std::vector<std::string>{"0x50", "0x50"}));
    EXPECT_EQ(moved.back().screen, pressed.back().screen);
}

TEST(Screens, RedrawATitleInTheFrameOfItsKeyWithoutAPaletteChange)
{
    const auto still = TraceOf("4");
    const auto moved = TraceOf("4 Down");
    ASSERT_EQ(moved.size(), still.size());
    EXPECT_EQ(moved.back().keys, std::vector<std::string>{"0x50"});
    EXPECT_NE(moved.back().screen, still.back().screen);
    EXPECT_EQ(moved.back().palette, still.back().palette);
    // White labels and the grey selection, as the display widens them: 63 and 32.
    EXPECT_EQ(moved.back().palette[3 * 10], 63);
    EXPECT_EQ(moved.back().palette[3 * 9], 32);
    // The numeric keypad moves as the cursor keys do.
    EXPECT_EQ(TraceOf("4 KP2").back().screen, moved.back().screen);
}

TEST(Screens, TurnThreePagesForThreeQuickRightsEachWithItsWholeCrossFade)
{
    // Article 4 has more than three pages. The menu is up after 65 frames, the article after
    // 128 more and a frame's wait for the key; each turn is 64 + 60 frames and a frame's wait.
    const auto trace = TraceOf("4 Down Down Down Down Enter Right @200:Right @201:Right");
    const std::vector<std::int64_t> expected = {65, 65, 65, 65, 65, 194, 319, 444};
    EXPECT_EQ(FramesReadingKeys(trace), expected);
    EXPECT_EQ(trace.size(), 569u);
    // Only the text colours change while a page turns.
    for (std::int64_t f = 195; f < 195 + 124; ++f) {
        const auto& before = trace[194 - 1].palette;
        const auto& now = trace[static_cast<std::size_t>(f - 1)].palette;
        for (std::size_t k = 0; k < 48; ++k) {
            if (k < 36 || k >= 42) {
                ASSERT_EQ(now[k], before[k]) << "frame " << f << " component " << k;
            }
        }
    }
}

}  // namespace
