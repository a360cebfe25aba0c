// Where the trackers that wrote a module play it otherwise than ProTracker 2: the PC trackers'
// notes beyond ProTracker's three octaves in 6- and 8-channel files, Ultimate Soundtracker's
// effects and loops, and ProTracker's own 9xx on a sample past 64 KiB.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <string>
#include <vector>

#include "music/engine.h"
#include "music/module_builder.h"
#include "music/output_rate.h"

namespace music_test {
namespace {

SampleSpec LoopedSquare(int finetune = 0)
{
    SampleSpec sample;
    sample.data = Square(512, 32);
    sample.finetune = finetune;
    sample.loop_length_words = 256;
    return sample;
}

// The period channel 0's voice plays on each of the first `ticks` ticks.
std::vector<int> Periods(const std::vector<std::uint8_t>& file, int ticks)
{
    music::Engine engine;
    EXPECT_EQ(engine.Load(file), music::LoadResult::Ok);
    std::vector<int> periods;
    for (int tick = 0; tick < ticks; ++tick) {
        engine.Step(64);
        periods.push_back(engine.Song().View().channel[0].period);
    }
    return periods;
}

std::vector<std::int16_t> Render(const std::vector<std::uint8_t>& file, double seconds)
{
    music::Engine engine;
    EXPECT_EQ(engine.Load(file), music::LoadResult::Ok);
    const std::atomic<std::uint16_t> master{64};
    std::vector<std::int16_t> sound(2 * static_cast<std::size_t>(seconds * music::kOutputHz));
    engine.Render(sound, master);
    return sound;
}

// Sign changes of the left side over the frames from `from` on.
int Crossings(const std::vector<std::int16_t>& sound, std::size_t from)
{
    int crossings = 0;
    for (std::size_t index = 2 * from + 2; index < sound.size(); index += 2) {
        crossings += (sound[index] < 0) != (sound[index - 2] < 0) ? 1 : 0;
    }
    return crossings;
}

TEST(Trackers, NotesBeyondTheTableSoundAsWrittenInSixAndEightChannelsOnly)
{
    // A cell here is {period, effect, param} on channel 0, row 0, sample 1 (finetune as given).
    const struct {
        const char* what;
        const char* signature;
        int period;
        int effect;
        int param;
        int finetune;
        std::vector<int> periods;  // of the first three ticks
    } cases[] = {
        {"above B-3", "M.K.", 57, 0x0, 0x00, 0, {0, 0, 0}},
        {"above B-3", "8CHN", 57, 0x0, 0x00, 0, {57, 57, 57}},
        {"above B-3, finetune -8", "6CHN", 57, 0x0, 0x00, -8, {61, 61, 61}},
        {"below C-1", "M.K.", 1140, 0x0, 0x00, 0, {856, 856, 856}},
        {"below C-1", "6CHN", 1140, 0x0, 0x00, 0, {1140, 1140, 1140}},
        // ProTracker's arpeggio reads on past B-3 into the next finetune's row; the PC
        // trackers' goes an octave up.
        {"arpeggio past B-3", "M.K.", 113, 0x0, 0xC0, 0, {113, 477, 113}},
        {"arpeggio past B-3", "8CHN", 113, 0x0, 0xC0, 0, {113, 57, 113}},
        {"slide past B-3", "M.K.", 120, 0x1, 0x05, 0, {120, 115, 113}},
        {"slide past B-3", "8CHN", 120, 0x1, 0x05, 0, {120, 115, 110}},
        {"slide to B-6", "8CHN", 16, 0x1, 0x05, 0, {16, 14, 14}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.signature) + ", " + test.what);
        ModuleBuilder builder(test.signature);
        builder.Sample(1, LoopedSquare(test.finetune))
            .Cell({0, 0, 0, test.period, 1, test.effect, test.param});
        EXPECT_EQ(Periods(builder.Bytes(), 3), test.periods);
    }
}

TEST(Trackers, AnEightChannelNoteAboveB3SoundsAnOctaveAboveB3)
{
    const auto note_at = [](int period) {
        ModuleBuilder builder("8CHN");
        builder.Sample(1, LoopedSquare()).Cell({0, 0, 0, period, 1, 0x0, 0x00});
        return Crossings(Render(builder.Bytes(), 0.5), music::kOutputHz / 10);
    };
    const int b3 = note_at(kB3);
    const int b4 = note_at(57);
    EXPECT_NEAR(static_cast<double>(b4) / b3, 113.0 / 57, 0.02);
}

TEST(Trackers, UltimateSoundtrackerPlaysItsArpeggioPitchBendAndLoopsOnly)
{
    // Its sample plays its loop only, from the loop start given in bytes: a loud part before
    // the loop is never heard.
    SampleSpec sample;
    sample.data = Constant(1000, 100);
    const std::vector<std::int8_t> loop = Square(512, 32, 20);
    sample.data.insert(sample.data.end(), loop.begin(), loop.end());
    sample.loop_start_words = 1000;  // the builder writes it as it is: here, bytes
    sample.loop_length_words = 256;
    const struct {
        int effect;
        int param;
        std::vector<int> periods;
    } cases[] = {
        {0x1, 0x37, {428, 360, 285, 428}},  // arpeggio
        {0x2, 0x03, {428, 425, 422, 419}},  // bends up by y
        {0x2, 0x30, {428, 431, 434, 437}},  // else down by x
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.effect * 256 + test.param);
        ModuleBuilder builder("");
        builder.Restart(120).Sample(1, sample).Cell({0, 0, 0, kC2, 1, test.effect, test.param});
        EXPECT_EQ(Periods(builder.Bytes(), 4), test.periods);
        const std::vector<std::int16_t> sound = Render(builder.Bytes(), 0.2);
        int loudest = 0;
        for (const std::int16_t value : sound) {
            loudest = std::max(loudest, std::abs(static_cast<int>(value)));
        }
        EXPECT_LT(loudest, 32768 * 20 / 128 / 2 + 200) << "only the quiet loop sounds";
    }
}

TEST(Trackers, AnOffsetOnASampleOfMoreThan64KiBLeavesOneWordInProTrackerOnly)
{
    // ProTracker 2.3D compares the offset with the length as signed 16-bit words: 40,000 words
    // is negative there, so 901 lies past the end and the note plays one word, then nothing (no
    // loop follows). The PC trackers start 256 bytes in.
    SampleSpec sample;
    sample.data = Constant(80'000, 100);
    const struct {
        const char* signature;
        int effect;
        int param;
        bool sounds;
    } cases[] = {
        {"M.K.", 0x0, 0x00, true},
        {"M.K.", 0x9, 0x01, false},
        {"8CHN", 0x9, 0x01, true},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(std::string(test.signature) + " " + std::to_string(test.effect));
        ModuleBuilder builder(test.signature);
        builder.Sample(1, sample).Cell({0, 0, 0, kC2, 1, test.effect, test.param});
        const std::vector<std::int16_t> sound = Render(builder.Bytes(), 0.1);
        // After the ramps (1 ms each) and the word, 10 ms on.
        const int later = std::abs(static_cast<int>(sound[2 * music::kOutputHz / 100]));
        if (test.sounds) {
            EXPECT_GT(later, 1000);
        } else {
            EXPECT_LT(later, 100);
        }
    }
}

}  // namespace
}  // namespace music_test
