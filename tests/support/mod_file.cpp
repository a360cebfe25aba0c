/*
 * Builds a module image in memory, all zero except for the few header fields set here.
 */
#include "support/mod_file.h"

namespace testing_support {

std::vector<std::uint8_t> SilentModule(const std::string& signature, int channels, int patterns)
{
    constexpr std::size_t kSongLength = 950;
    constexpr std::size_t kOrders = 952;
    constexpr std::size_t kSignature = 1080;
    std::vector<std::uint8_t> file(kSignature + 4, 0);
    file[kSongLength] = static_cast<std::uint8_t>(patterns);
    file[kSongLength + 1] = 0;  // restart at the first order
    // The order list has room for 128 entries and ends where the signature starts, 952 + 128 =
    // 1080.
    for (int p = 0; p < patterns && p < 128; ++p) {
        file[kOrders + static_cast<std::size_t>(p)] = static_cast<std::uint8_t>(p);
    }
    for (std::size_t i = 0; i < 4; ++i) {
        file[kSignature + i] = static_cast<std::uint8_t>(signature[i]);
    }
    // A pattern has 64 rows of 4 bytes a channel, hence 256.
    file.resize(file.size() + static_cast<std::size_t>(patterns * channels * 256), 0);
    return file;
}

}  // namespace testing_support
