#pragma once

// A MOD module as the player keeps it once loaded: the song (order list, restart byte), the
// pattern cells as the file stores them, and for every sample where the card holds its bytes.
// ReadLayout checks a file's header against its size; ReadModule then takes the patterns and
// puts the samples into the card's memory.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "music/load_result.h"
#include "music/sample_memory.h"

namespace music {

inline constexpr int kMaxSamples = 31;
inline constexpr int kOrderEntries = 128;
inline constexpr int kRowsPerPattern = 64;
inline constexpr int kCellBytes = 4;
inline constexpr int kMaxChannels = 8;

// Which tracker's rules the module is played by. ProTracker 2 wrote and played the 4-channel
// files; it never played more, and the PC trackers that wrote 6- and 8-channel files play a note
// below C-1 or above B-3 at the pitch written, where ProTracker's table ends. Ultimate
// Soundtracker's 15-sample files play by ProTracker's rules once the loader has turned their
// arpeggio and pitch bend into ProTracker's effects.
enum class Tracker : std::uint8_t { ProTracker, UltimateSoundtracker, MultiChannel };

// Lengths and loop points in 16-bit words, as the file gives them and as the replayer counts;
// `loop_length_words` of 1 means no loop.
struct Sample {
    std::uint32_t address = 0;  // of the first byte in the card's memory
    std::uint16_t length_words = 0;
    std::uint16_t loop_start_words = 0;
    std::uint16_t loop_length_words = 1;
    std::uint8_t finetune = 0;  // 0 to 15; 8 to 15 stand for -8 to -1
    std::uint8_t volume = 0;    // 0 to 64
};

// What a file's header declares, already checked against the file's size.
struct ModuleLayout {
    int channels = 4;
    int sample_count = 31;
    int patterns = 0;
    std::size_t song_offset = 0;     // song length, restart byte, then the order list
    std::size_t pattern_offset = 0;  // the first pattern; the samples follow the last one
};

struct Module {
    int channels = 4;
    Tracker tracker = Tracker::ProTracker;
    int sample_count = 31;
    std::array<Sample, kMaxSamples> samples{};
    int song_length = 1;
    std::uint8_t restart = 0;  // the byte as the file has it
    std::array<std::uint8_t, kOrderEntries> orders{};
    int patterns = 0;
    // Pattern after pattern, row after row, channel after channel: four bytes per cell.
    std::vector<std::uint8_t> pattern_data;

    // The cell's two big-endian words: note (sample high nibble, 12-bit period) and command
    // (sample low nibble, effect, parameter).
    std::uint16_t NoteWord(int pattern, int row, int channel) const;
    std::uint16_t CommandWord(int pattern, int row, int channel) const;
};

// A module file's bytes, or why there are none: CannotOpen when nothing of that name can be
// opened, CannotRead when it is not a regular file or a read fails; `reason` then says which.
struct ModuleFile {
    std::vector<std::uint8_t> bytes;
    LoadResult result = LoadResult::Ok;
    std::string reason;
};

// Reads the file `name`, relative to the current directory. Only a regular file is read, and
// opening never blocks: a FIFO or a device is refused at once.
ModuleFile ReadModuleFile(const char* name);

// The layout, or nothing when the file is too short for its header and the pattern data the
// header declares, or its song length is outside 1 to 128.
std::optional<ModuleLayout> ReadLayout(std::span<const std::uint8_t> file);

// Reads header, patterns and samples of `file`, laid out as `layout` says, into `module`; the
// samples go into `memory`, which is cleared first. CardFull when they do not fit.
LoadResult ReadModule(std::span<const std::uint8_t> file, const ModuleLayout& layout,
                      Module& module, SampleMemory& memory);

}  // namespace music
