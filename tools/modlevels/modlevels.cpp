// modlevels FILE [--channels LIST] [--samples LIST] [--each-second]: how loud a module plays as the
// reader plays it (its placement of the channels, the master volume it loads the module at), from
// the start to the end of the order list, once: the level of every order as it comes, of each
// second, of the song and of each side. --channels 1,3 lets only those channels sound (1 to 8) and
// --samples 2,0C only those samples (hex), the rest of the song playing on unheard: the level of
// one part as it sits in the mix. --each-second lists the level of every second as well.
//
// A second is a window of 48,000 frames from the song's start; the range of the seconds is
// the 95th percentile less the 10th, which a fill or the last ring of a crash does not sway, as
// the loudness range of broadcast meters leaves out the extremes. The loop (from where the
// order list goes on after its end) is measured apart from the whole, as it is what is heard
// for longest; "seam" compares the second before the loop goes round with the one after.

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "files/shown_text.h"
#include "files/utf8_arguments.h"
#include "modlevels/keep_only.h"
#include "modlevels/levels.h"
#include "module_tool/named_module.h"
#include "module_tool/tool_arguments.h"
#include "music/engine.h"
#include "music/output_rate.h"

namespace {

// Small enough that a tick's frames are told apart from the next one's to a millisecond.
constexpr std::size_t kChunkFrames = 48;
constexpr std::size_t kSecondFrames = music::kOutputHz;
// A song that never comes round is measured for this long.
constexpr double kLongestSongSeconds = 20 * 60;

int Usage()
{
    std::fputs("usage: modlevels FILE [--channels 1,3,...] [--samples 02,0C,...] [--each-second]\n",
               stderr);
    return 2;
}

// A list of numbers in `base` from 1 to `highest`, as bits, number n as bit n - `first`; false
// when it is not one.
template <std::size_t N>
bool ReadList(std::string_view text, int base, int highest, int first, std::bitset<N>& bits)
{
    bits.reset();
    std::string item;
    for (std::size_t at = 0; at <= text.size(); ++at) {
        if (at < text.size() && text[at] != ',') {
            item += text[at];
            continue;
        }
        char* end = nullptr;
        const long number = std::strtol(item.c_str(), &end, base);
        if (item.empty() || *end != '\0' || number < 1 || number > highest) {
            return false;
        }
        bits.set(static_cast<std::size_t>(number - first));
        item.clear();
    }
    return true;
}

struct Order {
    int position = 0;
    int pattern = 0;
    std::size_t first_frame = 0;
    modlevels::Power power;
};

std::string Time(std::size_t frames)
{
    const double seconds = static_cast<double>(frames) / music::kOutputHz;
    char text[16];
    std::snprintf(text, sizeof text, "%d:%04.1f", static_cast<int>(seconds) / 60,
                  std::fmod(seconds, 60.0));
    return text;
}

void PrintSeconds(const char* what, const std::vector<modlevels::Power>& seconds)
{
    std::vector<double> levels;
    for (const modlevels::Power& second : seconds) {
        levels.push_back(second.LevelDb());
    }
    const double low = modlevels::Percentile(levels, 10);
    const double high = modlevels::Percentile(levels, 95);
    std::printf(
        "%s: %zu seconds, 10th percentile %.1f dB, 95th %.1f dB: range %.1f dB "
        "(quietest %.1f, loudest %.1f)\n",
        what, levels.size(), low, high, high - low, modlevels::Percentile(levels, 0),
        modlevels::Percentile(levels, 100));
}

void PrintPower(const char* what, const modlevels::Power& power)
{
    std::printf(
        "%s: level %.1f dB, left %.1f dB, right %.1f dB (right - left %+.1f dB), "
        "peak %.1f dBFS\n",
        what, power.LevelDb(), power.LeftDb(), power.RightDb(), power.RightDb() - power.LeftDb(),
        power.PeakDb());
}

}  // namespace

int main(int argc, char** argv)
{
    files::TakeUtf8Arguments(argc, argv);
    modlevels::Keep keep = modlevels::KeepAll();
    bool each_second = false;
    const module_tool::ToolOption options[] = {
        {"--channels",
         [&](const char* value) {
             return ReadList(value, 10, music::kMaxChannels, 1, keep.channels);
         }},
        {"--samples",
         [&](const char* value) {
             return ReadList(value, 16, music::kMaxSamples, 0, keep.samples);
         }},
        {"--each-second",
         [&](const char*) {
             each_second = true;
             return true;
         },
         true},
    };
    const std::optional<const char*> given = module_tool::ReadToolArguments(argc, argv, options);
    if (!given) {
        return Usage();
    }
    const char* name = *given;
    music::Engine engine;
    const auto keep_only = [&keep](std::vector<std::uint8_t> bytes) {
        return modlevels::KeepOnly(bytes, keep);
    };
    if (!module_tool::LoadNamedModule("modlevels", name, engine, keep_only)) {
        return 1;
    }
    const int channels = engine.LoadedModule().channels;
    const std::atomic<std::uint16_t> master{music::LoadedMasterVolume(channels)};

    // The song once through, then one more second past the point where it comes round.
    std::vector<Order> orders;
    std::vector<modlevels::Power> seconds;
    modlevels::Power song;
    modlevels::Power after_seam;
    std::vector<modlevels::Power> last_second(kSecondFrames / kChunkFrames);
    std::size_t loop_frame = 0;
    std::size_t end_frame = 0;
    bool came_round = false;
    const auto longest = static_cast<std::size_t>(kLongestSongSeconds * music::kOutputHz);
    std::vector<std::int16_t> sound(2 * kChunkFrames);
    for (std::size_t frame = 0; frame < longest && after_seam.Frames() < kSecondFrames;) {
        engine.Render(sound, master);
        const music::TickView view = engine.Song().View();
        if (!came_round && engine.Song().EndsReached() > 0) {
            came_round = true;
            end_frame = frame;
            for (const Order& order : orders) {
                if (order.position == view.position) {
                    loop_frame = order.first_frame;
                    break;
                }
            }
        }
        if (!came_round && (orders.empty() || orders.back().position != view.position)) {
            orders.push_back({view.position, view.pattern, frame, {}});
        }
        modlevels::Power& chunk = last_second[(frame / kChunkFrames) % last_second.size()];
        if (!came_round) {
            chunk = {};
        }
        for (std::size_t at = 0; at < kChunkFrames; ++at, ++frame) {
            const std::int16_t left = sound[2 * at];
            const std::int16_t right = sound[2 * at + 1];
            if (came_round) {
                after_seam.Add(left, right);
                continue;
            }
            chunk.Add(left, right);
            orders.back().power.Add(left, right);
            song.Add(left, right);
            if (frame % kSecondFrames == 0) {
                seconds.emplace_back();
            }
            seconds.back().Add(left, right);
        }
    }
    if (!came_round) {
        end_frame = longest;
    }
    if (!seconds.empty() && seconds.back().Frames() < kSecondFrames) {
        seconds.pop_back();
    }

    std::printf("%s: %d channels at master volume %u, the reader's placement\n",
                files::Shown(name).c_str(), channels, static_cast<unsigned>(master.load()));
    std::printf("order pattern  start   level   left  right   peak\n");
    std::vector<modlevels::Power> loop_seconds;
    for (const Order& order : orders) {
        std::printf("%5d %7d %6s %7.1f %6.1f %6.1f %6.1f\n", order.position, order.pattern,
                    Time(order.first_frame).c_str(), order.power.LevelDb(), order.power.LeftDb(),
                    order.power.RightDb(), order.power.PeakDb());
    }
    for (std::size_t index = 0; index < seconds.size(); ++index) {
        if (each_second) {
            std::printf("second %3zu %7.1f %6.1f %6.1f %6.1f\n", index, seconds[index].LevelDb(),
                        seconds[index].LeftDb(), seconds[index].RightDb(), seconds[index].PeakDb());
        }
        if (index * kSecondFrames >= loop_frame) {
            loop_seconds.push_back(seconds[index]);
        }
    }
    std::printf(
        "song: %s long, %s\n", Time(end_frame).c_str(),
        came_round ? ("the loop from " + Time(loop_frame)).c_str() : "it never comes round");
    PrintPower("the song", song);
    PrintSeconds("seconds of the song", seconds);
    if (came_round) {
        PrintSeconds("seconds of the loop", loop_seconds);
        modlevels::Power before;
        for (const modlevels::Power& chunk : last_second) {
            before += chunk;
        }
        std::printf("seam: the last second before it %.1f dB, the first after %.1f dB\n",
                    before.LevelDb(), after_seam.LevelDb());
    }
    return 0;
}
