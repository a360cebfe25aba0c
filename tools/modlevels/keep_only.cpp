#include "modlevels/keep_only.h"

#include <algorithm>

namespace modlevels {

namespace {

// Each sample's header: 22 bytes of name, then its length in words, big-endian.
constexpr std::size_t kTitleBytes = 20;
constexpr std::size_t kSampleHeaderBytes = 30;
constexpr std::size_t kLengthAt = 22;

}  // namespace

Keep KeepAll()
{
    Keep keep;
    keep.channels.set();
    keep.samples.set();
    return keep;
}

std::optional<std::vector<std::uint8_t>> KeepOnly(std::span<const std::uint8_t> file,
                                                  const Keep& keep)
{
    const auto layout = music::ReadLayout(file);
    if (!layout) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> copy(file.begin(), file.end());
    const std::size_t row_bytes = static_cast<std::size_t>(layout->channels) * music::kCellBytes;
    const std::size_t rows = static_cast<std::size_t>(layout->patterns) * music::kRowsPerPattern;
    for (std::size_t row = 0; row < rows; ++row) {
        for (int channel = 0; channel < layout->channels; ++channel) {
            if (keep.channels[channel]) {
                continue;
            }
            // A cell: sample high nibble and period, then sample low nibble and the effect.
            const std::size_t at = layout->pattern_offset + row * row_bytes +
                                   static_cast<std::size_t>(channel) * music::kCellBytes;
            copy[at] = 0;
            copy[at + 1] = 0;
            copy[at + 2] &= 0x0F;
        }
    }
    std::size_t sample_at = layout->pattern_offset + rows * row_bytes;
    for (int sample = 1; sample <= layout->sample_count && sample_at < copy.size(); ++sample) {
        const std::size_t header = kTitleBytes + (sample - 1) * kSampleHeaderBytes;
        const std::size_t bytes =
            2 * ((std::size_t{copy[header + kLengthAt]} << 8) | copy[header + kLengthAt + 1]);
        const std::size_t end = std::min(sample_at + bytes, copy.size());
        if (!keep.samples[sample]) {
            std::fill(copy.begin() + static_cast<std::ptrdiff_t>(sample_at),
                      copy.begin() + static_cast<std::ptrdiff_t>(end), 0);
        }
        sample_at = end;
    }
    return copy;
}

}  // namespace modlevels
