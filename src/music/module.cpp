#include "music/module.h"

#include <algorithm>
#include <string_view>

#include "files/input_file.h"
#include "music/volume.h"

// The MOD file, as the player reads it. Every number is big-endian.
//
// A 20-byte title, then 31 sample headers of 30 bytes each: a 22-byte name, the length in words
// (2 bytes), the finetune in the low nibble of one byte (a signed 4-bit number), the volume
// (one byte, 0 to 64), the loop start and the loop length in words (2 bytes each; a loop length
// of 1 means the sample does not loop). At byte 950 follow the song length (1 to 128), the
// restart byte and the order list of 128 pattern numbers; at 1080 a four-byte signature that
// gives the channel count: "M.K." or "FLT4" 4, "6CHN" 6, "8CHN" or "OCTA" 8. The patterns
// begin at 1084.
//
// A file without one of these signatures is an older module of 15 samples and 4 channels: the
// same header with 15 sample headers, so the song length sits at 470, the order list at 472
// and the patterns begin at 600.
//
// As many patterns follow as the highest number anywhere in the order list, plus one; each is
// 64 rows of one four-byte cell per channel. A cell holds the sample number (high nibble of the
// first byte and high nibble of the third), the note's period (low nibble of the first byte and
// the second byte) and the effect (low nibble of the third byte, parameter in the fourth).
// The samples' bytes (8-bit signed) come last, one sample after another in header order.
//
// The trackers of 15-sample files, up to Noisetracker 1, count a loop's start in bytes, and play
// a looped sample's loop only: what lies before it is never heard. Of them, Ultimate
// Soundtracker knows two effects only: 1xy its arpeggio (ProTracker's 0xy) and 2xy its pitch
// bend, y lowering the period by y a tick, else x raising it by x (ProTracker's 1 and 2). Its
// files are told from the later Soundtrackers' as libxmp tells them: no finetune, the byte
// after the song length (its tempo) 64 or more, and in no cell an effect but 1xy (not 100) and
// 2xy with one of its digits 0. The loader turns such a file's effects into ProTracker's.
//
// The file comes from outside: nothing is read past its end. A file too short for its header
// and patterns is refused; a sample cut short by the end of the file keeps what is there.

namespace music {
namespace {

constexpr std::size_t kTitleBytes = 20;
constexpr std::size_t kSampleHeaderBytes = 30;
constexpr std::size_t kSampleNameBytes = 22;
constexpr std::size_t kSignatureOffset = 1080;
constexpr std::size_t kSignatureBytes = 4;
constexpr int kOldSampleCount = 15;

struct Signature {
    std::string_view text;
    int channels;
};

constexpr std::array<Signature, 5> kSignatures = {{
    {"M.K.", 4},
    {"FLT4", 4},
    {"6CHN", 6},
    {"8CHN", 8},
    {"OCTA", 8},
}};

std::uint16_t Word(std::span<const std::uint8_t> bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
}

std::size_t PatternBytes(int patterns, int channels)
{
    return static_cast<std::size_t>(patterns) * kRowsPerPattern * channels * kCellBytes;
}

int SignatureChannels(std::span<const std::uint8_t> file)
{
    if (file.size() < kSignatureOffset + kSignatureBytes) {
        return 0;
    }
    const std::string_view found(reinterpret_cast<const char*>(file.data() + kSignatureOffset),
                                 kSignatureBytes);
    for (const Signature& signature : kSignatures) {
        if (found == signature.text) {
            return signature.channels;
        }
    }
    return 0;
}

// The header's sample as the replayer plays it: the volume at most 64, the length what the
// file holds, the loop inside the sample or no loop at all.
Sample ReadSampleHeader(std::span<const std::uint8_t> header, std::uint16_t held_words,
                        bool loop_start_in_bytes)
{
    Sample sample;
    sample.length_words = std::min(Word(header, kSampleNameBytes), held_words);
    sample.finetune = header[kSampleNameBytes + 2] & 0x0F;
    sample.volume = std::min<std::uint8_t>(header[kSampleNameBytes + 3], kMaxVolume);
    const std::uint16_t loop_start_field = Word(header, kSampleNameBytes + 4);
    const auto loop_start =
        static_cast<std::uint16_t>(loop_start_in_bytes ? loop_start_field / 2 : loop_start_field);
    const std::uint16_t loop_length = Word(header, kSampleNameBytes + 6);
    if (loop_length > 1 && loop_start < sample.length_words) {
        const auto room = static_cast<std::uint16_t>(sample.length_words - loop_start);
        const std::uint16_t clamped = std::min(loop_length, room);
        if (clamped > 1) {
            sample.loop_start_words = loop_start;
            sample.loop_length_words = clamped;
        }
    }
    return sample;
}

// Whether the 15-sample file is Ultimate Soundtracker's, as its samples and effects tell.
bool IsUltimateSoundtracker(std::span<const std::uint8_t> file, const ModuleLayout& layout)
{
    constexpr int kLowestTempo = 64;
    if (layout.sample_count != kOldSampleCount || file[layout.song_offset + 1] < kLowestTempo) {
        return false;
    }
    for (int index = 0; index < layout.sample_count; ++index) {
        if (file[kTitleBytes + index * kSampleHeaderBytes + kSampleNameBytes + 2] != 0) {
            return false;
        }
    }
    const auto patterns =
        file.subspan(layout.pattern_offset, PatternBytes(layout.patterns, layout.channels));
    for (std::size_t cell = 0; cell < patterns.size(); cell += kCellBytes) {
        const int effect = patterns[cell + 2] & 0x0F;
        const int param = patterns[cell + 3];
        const bool fits = (effect == 0 && param == 0) || (effect == 1 && param != 0) ||
                          (effect == 2 && ((param & 0x0F) == 0 || (param & 0xF0) == 0));
        if (!fits) {
            return false;
        }
    }
    return true;
}

// Ultimate Soundtracker's effects as ProTracker's: 1xy is 0xy; 2xy is 10y when y is not 0,
// else 20x.
void TranslateSoundtrackerEffects(std::vector<std::uint8_t>& pattern_data)
{
    for (std::size_t cell = 0; cell < pattern_data.size(); cell += kCellBytes) {
        std::uint8_t& effect_byte = pattern_data[cell + 2];
        std::uint8_t& param = pattern_data[cell + 3];
        const int effect = effect_byte & 0x0F;
        const auto sample_bits = static_cast<std::uint8_t>(effect_byte & 0xF0);
        if (effect == 1) {
            effect_byte = sample_bits;
        } else if (effect == 2 && (param & 0x0F) != 0) {
            effect_byte = sample_bits | 1;
            param = param & 0x0F;
        } else if (effect == 2) {
            param = param >> 4;
        }
    }
}

// No module needs more of a file than its largest header, 256 patterns of 8 channels and 31
// samples of 128 KiB; what lies beyond is never read.
constexpr std::size_t kLargestUsefulFile = 8u << 20;

}  // namespace

ModuleFile ReadModuleFile(const char* name)
{
    files::InputFile read = files::ReadInputFile(name, kLargestUsefulFile);
    ModuleFile module_file;
    if (read.error == files::InputError::CannotOpen) {
        module_file.result = LoadResult::CannotOpen;
    } else if (read.error != files::InputError::None) {
        module_file.result = LoadResult::CannotRead;
    }
    module_file.reason = std::move(read.reason);
    module_file.bytes = std::move(read.bytes);
    return module_file;
}

std::uint16_t Module::NoteWord(int pattern, int row, int channel) const
{
    const std::size_t cell =
        ((static_cast<std::size_t>(pattern) * kRowsPerPattern + row) * channels + channel) *
        kCellBytes;
    return Word(pattern_data, cell);
}

std::uint16_t Module::CommandWord(int pattern, int row, int channel) const
{
    const std::size_t cell =
        ((static_cast<std::size_t>(pattern) * kRowsPerPattern + row) * channels + channel) *
        kCellBytes;
    return Word(pattern_data, cell + 2);
}

std::optional<ModuleLayout> ReadLayout(std::span<const std::uint8_t> file)
{
    ModuleLayout layout;
    const int signature_channels = SignatureChannels(file);
    if (signature_channels != 0) {
        layout.channels = signature_channels;
        layout.sample_count = kMaxSamples;
    } else {
        layout.channels = 4;
        layout.sample_count = kOldSampleCount;
    }
    layout.song_offset = kTitleBytes + layout.sample_count * kSampleHeaderBytes;
    layout.pattern_offset =
        layout.song_offset + 2 + kOrderEntries + (signature_channels != 0 ? kSignatureBytes : 0);
    if (file.size() < layout.pattern_offset) {
        return std::nullopt;
    }
    const int song_length = file[layout.song_offset];
    if (song_length < 1 || song_length > kOrderEntries) {
        return std::nullopt;
    }
    const auto orders = file.subspan(layout.song_offset + 2, kOrderEntries);
    layout.patterns = *std::max_element(orders.begin(), orders.end()) + 1;
    if (file.size() - layout.pattern_offset < PatternBytes(layout.patterns, layout.channels)) {
        return std::nullopt;
    }
    return layout;
}

LoadResult ReadModule(std::span<const std::uint8_t> file, const ModuleLayout& layout,
                      Module& module, SampleMemory& memory)
{
    memory.Clear();
    module = Module{};
    module.channels = layout.channels;
    module.tracker = layout.channels > 4 ? Tracker::MultiChannel : Tracker::ProTracker;
    module.sample_count = layout.sample_count;
    module.song_length = file[layout.song_offset];
    module.restart = file[layout.song_offset + 1];
    std::copy_n(file.begin() + static_cast<std::ptrdiff_t>(layout.song_offset + 2), kOrderEntries,
                module.orders.begin());
    module.patterns = layout.patterns;
    const std::size_t pattern_bytes = PatternBytes(layout.patterns, layout.channels);
    const auto patterns = file.subspan(layout.pattern_offset, pattern_bytes);
    module.pattern_data.assign(patterns.begin(), patterns.end());
    if (IsUltimateSoundtracker(file, layout)) {
        module.tracker = Tracker::UltimateSoundtracker;
        TranslateSoundtrackerEffects(module.pattern_data);
    }
    const bool loops_in_bytes = layout.sample_count == kOldSampleCount;

    std::size_t offset = layout.pattern_offset + pattern_bytes;
    for (int index = 0; index < layout.sample_count; ++index) {
        const auto header =
            file.subspan(kTitleBytes + index * kSampleHeaderBytes, kSampleHeaderBytes);
        const std::size_t held_bytes = file.size() - std::min(offset, file.size());
        const auto held_words = static_cast<std::uint16_t>(
            std::min<std::size_t>(held_bytes / 2, Word(header, kSampleNameBytes)));
        Sample sample = ReadSampleHeader(header, held_words, loops_in_bytes);
        const std::size_t sample_bytes = std::size_t{sample.length_words} * 2;
        const auto address =
            memory.Upload(file.subspan(std::min(offset, file.size()), sample_bytes));
        if (!address) {
            memory.Clear();
            module = Module{};
            return LoadResult::CardFull;
        }
        sample.address = *address;
        if (loops_in_bytes && sample.loop_length_words > 1) {
            // Only the loop plays, from the byte the header names.
            sample.address += Word(header, kSampleNameBytes + 4);
            sample.length_words = sample.loop_length_words;
            sample.loop_start_words = 0;
        }
        module.samples[index] = sample;
        offset += std::size_t{Word(header, kSampleNameBytes)} * 2;
    }
    return LoadResult::Ok;
}

}  // namespace music
