#include "modcompose/notes.h"

#include <array>

namespace modcompose {
namespace {

// ProTracker's periods for finetune 0; the players look notes up in this same table, so the
// module must hold exactly these values.
constexpr std::array<int, kNoteCount> kPeriods = {
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,  // octave 1
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,  // octave 2
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,  // octave 3
};

constexpr std::array<std::string_view, 12> kNames = {"C-", "C#", "D-", "D#", "E-", "F-",
                                                     "F#", "G-", "G#", "A-", "A#", "B-"};

}  // namespace

std::optional<int> ParseNote(std::string_view name)
{
    if (name.size() != 3 || name[2] < '1' || name[2] > '3') {
        return std::nullopt;
    }
    for (int semitone = 0; semitone < 12; ++semitone) {
        if (name.substr(0, 2) == kNames[semitone]) {
            return (name[2] - '1') * 12 + semitone;
        }
    }
    return std::nullopt;
}

int NotePeriod(int note)
{
    return kPeriods[note];
}

double NoteRateHz(int note)
{
    return kPaulaClockHz / kPeriods[note];
}

}  // namespace modcompose
