// mag_voice_agreement FILE...: how this player's voices agree with libxmp's and libopenmpt's on
// each module, once through the song (up to libxmp's first loop, or 20 minutes):
//
//   pitch    of the voice-ticks where ours and libxmp (in the mode it chooses by the file) both
//            sound, the share whose periods lie within a quarter tone of each other. libopenmpt
//            tells no periods, so libxmp's are the measure; in a 6- or 8-channel file both
//            libraries play the notes beyond ProTracker's table as written. Where an arpeggio
//            reaches past B-3, libxmp takes its step whole octaves down and libopenmpt (heard:
//            a square wave's crossings) up where ours goes; the second share counts those steps
//            as agreeing.
//   silent   the voice-ticks where ours is silent while both libraries sound: libxmp on that
//            tick, libopenmpt (its channel's VU meter) in the 10 ms around the tick's middle.
//   clicks   a minute of each player's mix, the reader's master volume for ours: jumps from one
//            frame to the next of more than 16 times the mean jump over the 10 ms around it
//            (and more than 64 of full scale's 32,768), those within 1 ms of another counted
//            once. libopenmpt and libxmp with linear interpolation.

#include <xmp.h>
#include <libopenmpt/libopenmpt.hpp>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "music/engine.h"
#include "music/output_rate.h"
#include "music/xmp_oracle.h"

namespace {

constexpr double kMaxSongSeconds = 20 * 60;
constexpr std::size_t kWindowFrames = music::kOutputHz / 100;
constexpr double kClickRatio = 16;
constexpr int kClickFloor = 64;
constexpr std::size_t kClickGapFrames = music::kOutputHz / 1000;
const double kQuarterTone = std::pow(2.0, 1.0 / 24);

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// libopenmpt's voices, a VU reading per channel for each 10 ms window, and its mix.
struct OpenmptRun {
    std::vector<std::vector<bool>> sounding;  // [window][channel]
    std::vector<std::int16_t> mix;
};

OpenmptRun RunLibopenmpt(const std::vector<std::uint8_t>& file, double seconds)
{
    OpenmptRun run;
    openmpt::module module(file);
    module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);  // linear
    const int channels = module.get_num_channels();
    std::vector<std::int16_t> chunk(2 * kWindowFrames);
    const auto windows = static_cast<std::size_t>(seconds * 100);
    for (std::size_t window = 0; window < windows; ++window) {
        if (module.read_interleaved_stereo(music::kOutputHz, kWindowFrames, chunk.data()) == 0) {
            break;
        }
        std::vector<bool> sounding(static_cast<std::size_t>(channels));
        for (int channel = 0; channel < channels; ++channel) {
            sounding[static_cast<std::size_t>(channel)] =
                module.get_current_channel_vu_mono(channel) > 0;
        }
        run.sounding.push_back(sounding);
        run.mix.insert(run.mix.end(), chunk.begin(), chunk.end());
    }
    return run;
}

std::vector<std::int16_t> RenderLibxmp(const std::vector<std::uint8_t>& file, double seconds)
{
    std::vector<std::int16_t> mix(2 * static_cast<std::size_t>(seconds * music::kOutputHz));
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, file.data(), static_cast<long>(file.size())) != 0) {
        xmp_free_context(context);
        return {};
    }
    xmp_start_player(context, music::kOutputHz, 0);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    xmp_play_buffer(context, mix.data(), static_cast<int>(mix.size() * sizeof(std::int16_t)), 0);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    return mix;
}

std::vector<std::int16_t> RenderOurs(const std::vector<std::uint8_t>& file, double seconds)
{
    music::Engine engine;
    if (engine.Load(file) != music::LoadResult::Ok) {
        return {};
    }
    const std::atomic<std::uint16_t> master{
        music::LoadedMasterVolume(engine.LoadedModule().channels)};
    std::vector<std::int16_t> mix(2 * static_cast<std::size_t>(seconds * music::kOutputHz));
    for (std::size_t done = 0; done < mix.size(); done += 2 * kWindowFrames) {
        const std::size_t run = std::min(2 * kWindowFrames, mix.size() - done);
        engine.Render(std::span(mix).subspan(done, run), master);
    }
    return mix;
}

// Clicks a minute in `mix`, both sides taken together.
double ClicksPerMinute(const std::vector<std::int16_t>& mix)
{
    const std::size_t frames = mix.size() / 2;
    if (frames < 2 * kWindowFrames) {
        return 0;
    }
    std::vector<double> jumps(frames, 0.0);
    for (std::size_t frame = 1; frame < frames; ++frame) {
        const double now = mix[2 * frame] + mix[2 * frame + 1];
        const double before = mix[2 * frame - 2] + mix[2 * frame - 1];
        jumps[frame] = std::fabs(now - before) / 2;
    }
    // The mean jump over the window centred on each frame, from running sums.
    std::vector<double> sums(frames + 1, 0.0);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        sums[frame + 1] = sums[frame] + jumps[frame];
    }
    long clicks = 0;
    std::size_t last = 0;
    for (std::size_t frame = kWindowFrames / 2; frame + kWindowFrames / 2 < frames; ++frame) {
        const double local =
            (sums[frame + kWindowFrames / 2] - sums[frame - kWindowFrames / 2]) / kWindowFrames;
        if (jumps[frame] > kClickFloor && jumps[frame] > kClickRatio * local) {
            if (clicks == 0 || frame - last > kClickGapFrames) {
                ++clicks;
            }
            last = frame;
        }
    }
    return static_cast<double>(clicks) * 60 * music::kOutputHz / static_cast<double>(frames);
}

bool IsArpeggio(const music::Module& module, const music::TickView& view, int channel)
{
    const std::uint16_t command = module.CommandWord(view.pattern, view.row, channel);
    return (command & 0x0F00) == 0 && (command & 0xFF) != 0;
}

void Measure(const std::filesystem::path& path)
{
    const std::vector<std::uint8_t> file = ReadBytes(path);
    music::Engine engine;
    auto oracle = music_test::XmpOracle::Open(file, music_test::XmpMode::ByFile);
    if (engine.Load(file) != music::LoadResult::Ok || !oracle) {
        std::printf("| %s | refused |\n", path.filename().c_str());
        return;
    }
    const int channels = engine.LoadedModule().channels;
    // The song's ticks, once through, with the time each one's middle falls on.
    long both = 0;
    long agree = 0;
    long octaves_apart = 0;
    long silent = 0;
    long sounding_ticks = 0;
    struct Tick {
        double middle_seconds;
        std::array<bool, music::kMaxChannels> ours_silent;
        std::array<bool, music::kMaxChannels> theirs_on;
    };
    std::vector<Tick> ticks;
    const double seconds = music_test::StepBeside(
        engine, *oracle, kMaxSongSeconds,
        [&](const music::TickView& ours, const music_test::OracleTick& theirs, double at,
            double length) {
            Tick tick{at + length / 2, {}, {}};
            for (int channel = 0; channel < channels; ++channel) {
                const music::ChannelView& voice = ours.channel[channel];
                const music_test::OracleChannel& other = theirs.channel[channel];
                const bool ours_on = voice.sounding && voice.volume > 0 && voice.period > 0;
                tick.ours_silent[channel] = !ours_on;
                tick.theirs_on[channel] = other.volume > 0;
                sounding_ticks += ours_on ? 1 : 0;
                if (ours_on && other.volume > 0 && other.period > 0) {
                    ++both;
                    const double ratio = voice.period / other.period;
                    const bool close = ratio < kQuarterTone && ratio > 1 / kQuarterTone;
                    agree += close ? 1 : 0;
                    const double octaves = std::log2(ratio);
                    const bool arpeggio_step =
                        ours.frame % 3 != 0 && IsArpeggio(engine.LoadedModule(), ours, channel);
                    const bool whole_octaves = std::fabs(octaves - std::round(octaves)) < 1.0 / 24;
                    octaves_apart += !close && arpeggio_step && whole_octaves ? 1 : 0;
                }
            }
            ticks.push_back(tick);
        });
    const OpenmptRun openmpt = RunLibopenmpt(file, seconds);
    for (const Tick& tick : ticks) {
        const auto window = static_cast<std::size_t>(tick.middle_seconds * 100);
        if (window >= openmpt.sounding.size()) {
            break;
        }
        for (int channel = 0; channel < channels; ++channel) {
            const bool openmpt_on = openmpt.sounding[window][static_cast<std::size_t>(channel)];
            silent += tick.ours_silent[channel] && tick.theirs_on[channel] && openmpt_on ? 1 : 0;
        }
    }
    const auto share = [both](long count) {
        return both > 0 ? 100.0 * static_cast<double>(count) / static_cast<double>(both) : 100.0;
    };
    std::printf("| %s | %d | %.1f | %.2f %% of %ld | %.2f %% | %ld of %ld | %.0f | %.0f | %.0f |\n",
                path.filename().c_str(), channels, seconds, share(agree), both,
                share(agree + octaves_apart), silent, sounding_ticks,
                ClicksPerMinute(RenderOurs(file, seconds)), ClicksPerMinute(openmpt.mix),
                ClicksPerMinute(RenderLibxmp(file, seconds)));
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc < 2) {
        std::fputs("usage: mag_voice_agreement FILE...\n", stderr);
        return 2;
    }
    std::printf(
        "| module | channels | seconds | pitch agrees with libxmp | with libopenmpt's arpeggio | "
        "ours silent where both sound (of our sounding voice-ticks) | clicks/min ours | "
        "libopenmpt | libxmp |\n");
    std::printf("|---|---|---|---|---|---|---|---|---|\n");
    for (int index = 1; index < argc; ++index) {
        Measure(argv[index]);
    }
    return 0;
}
