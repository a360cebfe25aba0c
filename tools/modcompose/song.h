#pragma once

// A song as the source describes it, before any sound is made: instruments as synthesis
// parameters, patterns as cells, the order list. Times are in milliseconds and frequencies in
// hertz as heard when the instrument plays at its `note`; a higher note plays everything
// faster and higher, as a tracker does with any sample.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace modcompose {

inline constexpr int kChannels = 8;
inline constexpr int kRows = 64;
inline constexpr int kSampleSlots = 31;
inline constexpr int kMaxOrders = 128;

// How an instrument's sound is made; kEmpty is a slot that only carries its name, as the
// musician's greetings in the sample list do.
enum class Kind { kEmpty, kTone, kFm, kPluck, kDrum, kMetal };

// The oscillator of a tone, built from its harmonics so that nothing folds back.
enum class Wave { kSine, kTriangle, kSaw, kSquare, kPulse };

// Where a parameter stands in the source, so that an error of synthesis can point at it.
struct KeyPlace {
    std::string key;
    int line = 0;
    int column = 0;
};

struct Instrument {
    int line = 0;  // where the source defines it, so that synthesis errors can point there
    std::vector<KeyPlace> places;  // of the parameters given
    std::string name;
    Kind kind = Kind::kEmpty;
    Wave wave = Wave::kSaw;
    int volume = 64;
    int note = 24;  // C-3: the note at which the times and frequencies below hold
    std::uint32_t seed = 1;

    double attack_ms = 2;
    double decay_ms = 200;   // time constant of the fall from the peak to `sustain`
    double sustain = 0;      // level the loop holds, 0 to 1 of the peak
    double length_ms = 500;  // the part before the loop, or all of a sample without one
    double loop_ms = 0;      // 0 plays once

    double cycle = 32;         // samples per wave cycle at `note`, which sets the octave
    double voices = 1;         // detuned copies of the oscillator
    double detune = 0;         // cents between the outermost copies and the middle
    double width = 0.5;        // pulse width
    double sub = 0;            // a sine an octave below, relative level
    double cutoff = 0;         // lowpass corner, 0 for none
    double cutoff_start = -1;  // where the corner starts before settling on `cutoff`
    double q = 0.707;
    double sweep_ms = 60;  // time constant of the cutoff, index and pitch sweeps

    double ratio = 2;  // FM: modulator frequency over the carrier's
    double index = 1;  // FM: modulation index the sound settles on
    double index_start = -1;

    double damp = 0.5;    // pluck: how fast the string loses its overtones, 0 to 1
    double bright = 0.7;  // pluck: how bright the noise burst that excites it is

    double freq = 100;  // drum body, or the base of a metal's oscillators
    double freq_end = 50;
    double noise = 0;  // level of the noise against the body
    double noise_decay_ms = 50;
    double hp = 0;  // noise highpass corner, 0 for none
    double lp = 0;  // noise lowpass corner, 0 for none
    double click = 0;
    double drive = 0;  // soft saturation, 0 for a clean sum
};

struct Cell {
    int note = -1;  // index into the period table, -1 for none
    int instrument = 0;
    int effect = 0;
    int param = 0;
};

using PatternRows = std::array<std::array<Cell, kChannels>, kRows>;

struct Song {
    std::string title;
    std::array<Instrument, kSampleSlots> instruments{};
    std::vector<PatternRows> patterns;  // numbered by first appearance in the order list
    std::vector<int> orders;
    int restart = 0;
};

}  // namespace modcompose
