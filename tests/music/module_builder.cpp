#include "music/module_builder.h"

#include <algorithm>

namespace music_test {
namespace {

constexpr std::size_t kTitleBytes = 20;
constexpr std::size_t kSampleHeaderBytes = 30;
constexpr int kRows = 64;

void PutWord(std::vector<std::uint8_t>& bytes, std::size_t offset, int value)
{
    bytes[offset] = static_cast<std::uint8_t>(value >> 8 & 0xFF);
    bytes[offset + 1] = static_cast<std::uint8_t>(value & 0xFF);
}

int ChannelsOf(const std::string& signature)
{
    if (signature == "6CHN") {
        return 6;
    }
    if (signature == "8CHN" || signature == "OCTA") {
        return 8;
    }
    return 4;
}

}  // namespace

ModuleBuilder::ModuleBuilder(std::string signature) : signature_(std::move(signature)) {}

ModuleBuilder& ModuleBuilder::Sample(int number, SampleSpec sample)
{
    samples_[number - 1] = std::move(sample);
    return *this;
}

ModuleBuilder& ModuleBuilder::Orders(std::vector<int> orders)
{
    orders_ = std::move(orders);
    return *this;
}

ModuleBuilder& ModuleBuilder::Restart(int restart)
{
    restart_ = restart;
    return *this;
}

ModuleBuilder& ModuleBuilder::Cell(CellSpec cell)
{
    cells_.push_back(cell);
    return *this;
}

ModuleBuilder& ModuleBuilder::Patterns(int count)
{
    patterns_ = count;
    return *this;
}

int ModuleBuilder::Channels() const
{
    return ChannelsOf(signature_);
}

std::vector<std::uint8_t> ModuleBuilder::Bytes() const
{
    const bool old_format = signature_.empty();
    const int sample_count = old_format ? 15 : 31;
    const int channels = Channels();
    const std::size_t song = kTitleBytes + sample_count * kSampleHeaderBytes;
    const std::size_t patterns_at = song + 2 + 128 + (old_format ? 0 : 4);
    int patterns = patterns_;
    for (const int order : orders_) {
        patterns = std::max(patterns, order + 1);
    }
    const std::size_t pattern_bytes = static_cast<std::size_t>(patterns) * kRows * channels * 4;
    std::vector<std::uint8_t> bytes(patterns_at + pattern_bytes, 0);

    for (int index = 0; index < sample_count; ++index) {
        const SampleSpec& sample = samples_[index];
        const std::size_t header = kTitleBytes + index * kSampleHeaderBytes;
        const int words = sample.declared_length_words >= 0
                              ? sample.declared_length_words
                              : static_cast<int>(sample.data.size() / 2);
        PutWord(bytes, header + 22, words);
        bytes[header + 24] = static_cast<std::uint8_t>(sample.finetune & 0x0F);
        bytes[header + 25] = static_cast<std::uint8_t>(sample.volume);
        PutWord(bytes, header + 26, sample.loop_start_words);
        PutWord(bytes, header + 28, sample.loop_length_words);
    }
    bytes[song] = static_cast<std::uint8_t>(orders_.size());
    bytes[song + 1] = static_cast<std::uint8_t>(restart_);
    for (std::size_t index = 0; index < orders_.size(); ++index) {
        bytes[song + 2 + index] = static_cast<std::uint8_t>(orders_[index]);
    }
    if (patterns > *std::max_element(orders_.begin(), orders_.end()) + 1) {
        bytes[song + 2 + 127] = static_cast<std::uint8_t>(patterns - 1);
    }
    if (!old_format) {
        std::copy(signature_.begin(), signature_.end(), bytes.begin() + 1080);
    }
    for (const CellSpec& cell : cells_) {
        const std::size_t at =
            patterns_at + ((static_cast<std::size_t>(cell.pattern) * kRows + cell.row) * channels +
                           cell.channel) *
                              4;
        bytes[at] = static_cast<std::uint8_t>((cell.sample & 0xF0) | (cell.period >> 8 & 0x0F));
        bytes[at + 1] = static_cast<std::uint8_t>(cell.period & 0xFF);
        bytes[at + 2] = static_cast<std::uint8_t>((cell.sample & 0x0F) << 4 | (cell.effect & 0x0F));
        bytes[at + 3] = static_cast<std::uint8_t>(cell.param);
    }
    for (int index = 0; index < sample_count; ++index) {
        for (const std::int8_t value : samples_[index].data) {
            bytes.push_back(static_cast<std::uint8_t>(value));
        }
    }
    return bytes;
}

std::vector<std::int8_t> Square(int frames, int period_bytes, int amplitude)
{
    std::vector<std::int8_t> data(static_cast<std::size_t>(frames));
    for (int index = 0; index < frames; ++index) {
        data[index] = static_cast<std::int8_t>(
            index % period_bytes < period_bytes / 2 ? amplitude : -amplitude);
    }
    return data;
}

std::vector<std::int8_t> Constant(int bytes, int value)
{
    return std::vector<std::int8_t>(static_cast<std::size_t>(bytes),
                                    static_cast<std::int8_t>(value));
}

std::vector<std::uint8_t> SilentModule(const std::string& signature, int patterns)
{
    std::vector<int> orders;
    for (int p = 0; p < patterns; ++p) {
        orders.push_back(p);
    }
    return ModuleBuilder(signature).Orders(orders).Bytes();
}

}  // namespace music_test
