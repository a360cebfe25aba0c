#include "modcompose/module_writer.h"

#include <algorithm>
#include <string_view>

#include "modcompose/notes.h"

namespace modcompose {
namespace {

// The module, all numbers big-endian:
//   0     the song's name, 20 bytes padded with zeros
//   20    31 sample headers of 30 bytes: the name (22 bytes), the length in words, the
//         finetune (low nibble), the volume 0-64, the loop's start and length in words; a
//         sample that plays once has a loop of one word at its start
//   950   the song's length in orders, then the restart position
//   952   the order list, 128 pattern numbers
//   1080  "8CHN", which says eight channels
//   1084  the patterns, as many as the highest number in the order list says, each 64 rows
//         of 8 cells of 4 bytes: the sample number's high nibble and the period's top four
//         bits, the period's low byte, the sample number's low nibble and the effect, the
//         effect's parameter
//   then the samples' 8-bit signed data, one after another.
constexpr std::size_t kNameBytes = 20;
constexpr std::size_t kSampleNameBytes = 22;
constexpr std::string_view kSignature = "8CHN";

void PutName(std::vector<std::uint8_t>& out, std::string_view name, std::size_t bytes)
{
    for (std::size_t i = 0; i < bytes; ++i) {
        out.push_back(i < name.size() ? static_cast<std::uint8_t>(name[i]) : 0);
    }
}

void PutWord(std::vector<std::uint8_t>& out, int value)
{
    out.push_back(static_cast<std::uint8_t>(value >> 8));
    out.push_back(static_cast<std::uint8_t>(value));
}

void PutCell(std::vector<std::uint8_t>& out, const Cell& cell)
{
    const int period = cell.note >= 0 ? NotePeriod(cell.note) : 0;
    out.push_back(static_cast<std::uint8_t>((cell.instrument & 0xF0) | (period >> 8)));
    out.push_back(static_cast<std::uint8_t>(period));
    out.push_back(static_cast<std::uint8_t>(((cell.instrument & 0x0F) << 4) | cell.effect));
    out.push_back(static_cast<std::uint8_t>(cell.param));
}

}  // namespace

std::vector<std::uint8_t> WriteModule(const Song& song,
                                      const std::array<Sample, kSampleSlots>& samples)
{
    std::vector<std::uint8_t> out;
    PutName(out, song.title, kNameBytes);
    for (std::size_t i = 0; i < kSampleSlots; ++i) {
        const Instrument& in = song.instruments[i];
        const Sample& sample = samples[i];
        PutName(out, in.name, kSampleNameBytes);
        PutWord(out, static_cast<int>(sample.data.size() / 2));
        out.push_back(0);  // finetune
        out.push_back(static_cast<std::uint8_t>(in.kind == Kind::kEmpty ? 0 : in.volume));
        if (sample.loop_length > 0) {
            PutWord(out, sample.loop_start / 2);
            PutWord(out, sample.loop_length / 2);
        } else {
            PutWord(out, 0);
            PutWord(out, 1);
        }
    }
    out.push_back(static_cast<std::uint8_t>(song.orders.size()));
    out.push_back(static_cast<std::uint8_t>(song.restart));
    for (std::size_t i = 0; i < kMaxOrders; ++i) {
        out.push_back(static_cast<std::uint8_t>(i < song.orders.size() ? song.orders[i] : 0));
    }
    out.insert(out.end(), kSignature.begin(), kSignature.end());
    for (const PatternRows& pattern : song.patterns) {
        for (const auto& row : pattern) {
            for (const Cell& cell : row) {
                PutCell(out, cell);
            }
        }
    }
    for (const Sample& sample : samples) {
        for (const std::int8_t value : sample.data) {
            out.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return out;
}

}  // namespace modcompose
