#pragma once

// libxmp, in its ProTracker mode unless asked otherwise, as the oracle of the replay: it plays a
// module frame by frame and reports each tick as the comparison needs it.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>

#include "music/engine.h"

namespace music_test {

struct OracleChannel {
    double period = 0;  // Amiga periods, with libxmp's fraction
    int volume = 0;     // 0 when its voice is silent
};

struct OracleTick {
    int position = 0;
    int row = 0;
    int frame = 0;
    int speed = 0;
    int tempo = 0;
    int loop_count = 0;
    std::array<OracleChannel, 8> channel{};
};

// libxmp's ProTracker mode, or the mode it chooses by the file (a 6- or 8-channel file plays by
// the PC trackers' wider range of notes there).
enum class XmpMode { ProTracker, ByFile };

class XmpOracle {
public:
    // Nothing when libxmp refuses the file.
    static std::unique_ptr<XmpOracle> Open(std::span<const std::uint8_t> file,
                                           XmpMode mode = XmpMode::ProTracker);
    ~XmpOracle();
    XmpOracle(const XmpOracle&) = delete;
    XmpOracle& operator=(const XmpOracle&) = delete;

    // The next tick, or nothing at the end of the song.
    std::optional<OracleTick> Next();

private:
    explicit XmpOracle(char* context);
    char* context_;
};

// Plays one pass of the song in `engine` and in `oracle` side by side, a tick at a time, until the
// oracle's song comes round or `max_seconds` have played: `tick(ours, theirs, at, length)` for
// each, `at` and `length` the tick's start and length in seconds. Returns the seconds played.
template <typename OnTick>
double StepBeside(music::Engine& engine, XmpOracle& oracle, double max_seconds, OnTick&& tick)
{
    double seconds = 0;
    while (seconds < max_seconds) {
        const std::optional<OracleTick> theirs = oracle.Next();
        if (!theirs || theirs->loop_count > 0) {
            break;
        }
        engine.Step(64);
        // The tempo's ticks last 2.5 / tempo seconds.
        const double length = 2.5 / engine.Song().TickTempo();
        tick(engine.Song().View(), *theirs, seconds, length);
        seconds += length;
    }
    return seconds;
}

}  // namespace music_test
