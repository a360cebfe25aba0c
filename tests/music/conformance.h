#pragma once

// Plays a module in this player and in libxmp side by side, tick by tick, and compares what
// each tick gives: position, row, frame, speed, tempo, and every channel's period and volume.
//
// Some differences are meant: where libxmp plays a module otherwise than ProTracker 2 does,
// this player follows ProTracker. Each such difference has a rule that recognises it from the
// tick's cells and the channels' recent past, and a name; expected_differences.txt says which
// rules each module of the shared corpus calls on, and why each rule exists. A difference no
// rule explains is a fault, reported with its tick, channel and field.

#include <cstdint>
#include <map>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace music_test {

struct Mismatch {
    long tick = 0;
    int position = 0;
    int row = 0;
    int frame = 0;
    int channel = -1;  // -1 for the song's own fields
    std::string field;
    double ours = 0;
    double theirs = 0;
};

struct Comparison {
    bool compared = false;  // false when either player refuses the file
    long ticks = 0;
    std::map<std::string, long> explained;  // rule name to the ticks it explained
    long unexplained = 0;
    std::vector<Mismatch> first_unexplained;  // the first few, for the report
};

// Compares the whole song, up to the first time libxmp sees it loop or 20 minutes of music,
// explaining differences by the rules in `allowed` only.
Comparison CompareWithLibxmp(std::span<const std::uint8_t> file,
                             const std::set<std::string>& allowed);

// "tick 12 (position 0, row 2, frame 0) channel 1 period: ours 428, libxmp 404"
std::string Describe(const Mismatch& mismatch);

}  // namespace music_test
