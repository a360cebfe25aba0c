#pragma once

// Notes as the tracker writes them ("C-2", "F#3") and the Amiga periods they stand for.

#include <optional>
#include <string_view>

namespace modcompose {

// Three octaves, C-1 to B-3: all that ProTracker plays with finetune 0.
inline constexpr int kNoteCount = 36;

// The Amiga's sound chip reads one sample every `period` ticks of this clock (PAL, half the
// 7,093,789.2 Hz colour clock), so a note's playback rate is this over its period.
inline constexpr double kPaulaClockHz = 7'093'789.2 / 2;

// The note's index, 0 for C-1 to 35 for B-3, or nothing for a name that is no note.
std::optional<int> ParseNote(std::string_view name);
int NotePeriod(int note);
double NoteRateHz(int note);

}  // namespace modcompose
