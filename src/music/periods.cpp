/*
 * Turns notes into Amiga periods and periods back into notes, for a fixed table and for a wider
 * scale computed from it. Both searches walk from the lowest note up, relying on periods falling
 * as notes rise. NoteIndex takes a row rather than a finetune, so the replayer can find a note in
 * one finetune's row and read the same index in another's. WrittenPeriod rests on WideNoteIndex,
 * which asks WidePeriod for each step, which reads the table through PeriodRow. Nothing here keeps
 * state or checks ranges: callers pass finetunes 0 to 15.
 */
#include "music/periods.h"

#include <array>
#include <cmath>

namespace music {
namespace {

// The largest step a four-bit arpeggio nibble can ask. From the last row's closing 0, entry 36, it
// reaches entry 51, the array's last element.
constexpr int kMaxArpeggioStep = 15;

// Three octaves, C-1 to B-3, in each finetune, each row closed by a 0; behind the last row,
// zeros for arpeggios that reach past it.
// clang-format off
constexpr std::array<std::uint16_t, kFinetunes * kPeriodRowEntries + kMaxArpeggioStep> kPeriods = {
    // finetune 0
    856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480, 453,
    428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240, 226,
    214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120, 113,
    0,
    // finetune 1
    850, 802, 757, 715, 674, 637, 601, 567, 535, 505, 477, 450,
    425, 401, 379, 357, 337, 318, 300, 284, 268, 253, 239, 225,
    213, 201, 189, 179, 169, 159, 150, 142, 134, 126, 119, 113,
    0,
    // finetune 2
    844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474, 447,
    422, 398, 376, 355, 335, 316, 298, 282, 266, 251, 237, 224,
    211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118, 112,
    0,
    // finetune 3
    838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470, 444,
    419, 395, 373, 352, 332, 314, 296, 280, 264, 249, 235, 222,
    209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118, 111,
    0,
    // finetune 4
    832, 785, 741, 699, 660, 623, 588, 555, 524, 495, 467, 441,
    416, 392, 370, 350, 330, 312, 294, 278, 262, 247, 233, 220,
    208, 196, 185, 175, 165, 156, 147, 139, 131, 124, 117, 110,
    0,
    // finetune 5
    826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463, 437,
    413, 390, 368, 347, 328, 309, 292, 276, 260, 245, 232, 219,
    206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116, 109,
    0,
    // finetune 6
    820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460, 434,
    410, 387, 365, 345, 325, 307, 290, 274, 258, 244, 230, 217,
    205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115, 109,
    0,
    // finetune 7
    814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457, 431,
    407, 384, 363, 342, 323, 305, 288, 272, 256, 242, 228, 216,
    204, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114, 108,
    0,
    // finetune -8
    907, 856, 808, 762, 720, 678, 640, 604, 570, 538, 508, 480,
    453, 428, 404, 381, 360, 339, 320, 302, 285, 269, 254, 240,
    226, 214, 202, 190, 180, 170, 160, 151, 143, 135, 127, 120,
    0,
    // finetune -7
    900, 850, 802, 757, 715, 675, 636, 601, 567, 535, 505, 477,
    450, 425, 401, 379, 357, 337, 318, 300, 284, 268, 253, 238,
    225, 212, 200, 189, 179, 169, 159, 150, 142, 134, 126, 119,
    0,
    // finetune -6
    894, 844, 796, 752, 709, 670, 632, 597, 563, 532, 502, 474,
    447, 422, 398, 376, 355, 335, 316, 298, 282, 266, 251, 237,
    223, 211, 199, 188, 177, 167, 158, 149, 141, 133, 125, 118,
    0,
    // finetune -5
    887, 838, 791, 746, 704, 665, 628, 592, 559, 528, 498, 470,
    444, 419, 395, 373, 352, 332, 314, 296, 280, 264, 249, 235,
    222, 209, 198, 187, 176, 166, 157, 148, 140, 132, 125, 118,
    0,
    // finetune -4
    881, 832, 785, 741, 699, 660, 623, 588, 555, 524, 494, 467,
    441, 416, 392, 370, 350, 330, 312, 294, 278, 262, 247, 233,
    220, 208, 196, 185, 175, 165, 156, 147, 139, 131, 123, 117,
    0,
    // finetune -3
    875, 826, 779, 736, 694, 655, 619, 584, 551, 520, 491, 463,
    437, 413, 390, 368, 347, 328, 309, 292, 276, 260, 245, 232,
    219, 206, 195, 184, 174, 164, 155, 146, 138, 130, 123, 116,
    0,
    // finetune -2
    868, 820, 774, 730, 689, 651, 614, 580, 547, 516, 487, 460,
    434, 410, 387, 365, 345, 325, 307, 290, 274, 258, 244, 230,
    217, 205, 193, 183, 172, 163, 154, 145, 137, 129, 122, 115,
    0,
    // finetune -1
    862, 814, 768, 725, 684, 646, 610, 575, 543, 513, 484, 457,
    431, 407, 384, 363, 342, 323, 305, 288, 272, 256, 242, 228,
    216, 203, 192, 181, 171, 161, 152, 144, 136, 128, 121, 114,
    0,
};
// clang-format on

}  // namespace

const std::uint16_t* PeriodRow(int finetune)
{
    // Negative finetunes sit at their four-bit values: 8 gives entry 296, where the row of -8
    // starts.
    return kPeriods.data() + finetune * kPeriodRowEntries;
}

int NoteIndex(const std::uint16_t* row, std::uint16_t period)
{
    int index = 0;
    // A period between two notes counts as the higher one: in finetune 0, 400 passes 404 and stops
    // at 381, index 14.
    while (index < kNotesPerFinetune && period < row[index]) {
        ++index;
    }
    return index;
}

// The note must lie within kLowestWideNote to kHighestWideNote; a lower one would index before the
// row.
std::uint16_t WidePeriod(int finetune, int note)
{
    const std::uint16_t* row = PeriodRow(finetune);
    if (note < 0) {
        return static_cast<std::uint16_t>(row[note + 12] * 2);
    }
    if (note < kNotesPerFinetune) {
        return row[note];
    }
    const int octaves = (note - 24) / 12;
    // Notes above the table borrow its top octave, entries 24 to 35: note 48 gives entry 24 and
    // two octaves.
    const int in_table = 24 + (note - 24) % 12;
    // Adding half the divisor before the shift rounds halves up: 214 two octaves up is 216 >> 2 =
    // 54, where a bare shift would give 53.
    return static_cast<std::uint16_t>((row[in_table] + (1 << octaves) / 2) >> octaves);
}

int WideNoteIndex(int finetune, std::uint16_t period)
{
    int note = kLowestWideNote;
    // This scale has no closing 0, so the bound on the note is what ends the search for very small
    // periods, even 0.
    while (note < kHighestWideNote && period < WidePeriod(finetune, note)) {
        ++note;
    }
    return note;
}

std::uint16_t WrittenPeriod(int finetune, std::uint16_t period)
{
    const int note = WideNoteIndex(0, period);
    // The second % 12 brings negative notes into range, so -5 becomes 7. The ratio is then read
    // from the middle octave, entries 12 to 23, whichever octave the note is in.
    const int in_table = (note % 12 + 12) % 12 + 12;
    const double moved =
        static_cast<double>(PeriodRow(finetune)[in_table]) / PeriodRow(0)[in_table];
    // Scaling the period itself keeps its distance from the nearest note: 1712 in finetune 1
    // becomes 1712 * 425 / 428 = 1700. The replayer's 12-bit periods leave room for the rise in
    // negative finetunes.
    return static_cast<std::uint16_t>(std::lround(period * moved));
}

}  // namespace music
