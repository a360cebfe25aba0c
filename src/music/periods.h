#pragma once

// ProTracker's period table: the Amiga period of every note, C-1 to B-3, in each of the 16
// finetunes (0 to 7, then -8 to -1). Its values are not the equal-tempered ones rounded; they
// are the table's own, and only the table gives them. The PC trackers' wider scale, for 6- and
// 8-channel modules, is the table's octaves doubled and halved.

#include <cstdint>

namespace music {

inline constexpr int kNotesPerFinetune = 36;
// Each finetune's row ends in a 0, which lookups rely on: a period below the row's lowest
// (a note above B-3) finds the 0, and an arpeggio reaching past B-3 reads on into the next
// row.
inline constexpr int kPeriodRowEntries = kNotesPerFinetune + 1;
inline constexpr int kFinetunes = 16;

// The row of `finetune`; entries past its end read on into the next rows, and behind the last
// row come zeros enough for any arpeggio.
const std::uint16_t* PeriodRow(int finetune);

// The first entry of `row` that `period` is not below: the note a period stands for, or
// kNotesPerFinetune (the closing 0) for a period above B-3.
int NoteIndex(const std::uint16_t* row, std::uint16_t period);

// The PC trackers' scale, which goes on an octave below C-1 and three above B-3: notes
// kLowestWideNote (C-0) to kHighestWideNote (B-6), 0 being C-1 as in the table. An octave
// below the table doubles its periods, each octave above halves them, rounded.
inline constexpr int kLowestWideNote = -12;
inline constexpr int kHighestWideNote = kNotesPerFinetune + 3 * 12 - 1;
std::uint16_t WidePeriod(int finetune, int note);
// The first note of the wide scale, from C-0 up, whose period `period` is not below, as
// NoteIndex finds it in the table; kHighestWideNote for a period below B-6's too.
int WideNoteIndex(int finetune, std::uint16_t period);
// The period a note written as `period` plays at in `finetune`: the written period itself at
// finetune 0, and in another finetune moved as much as the table moves that note.
std::uint16_t WrittenPeriod(int finetune, std::uint16_t period);

}  // namespace music
