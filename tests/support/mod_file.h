#pragma once

// Small module files for tests of the reader: a header, an order list and empty patterns, with
// the signature and pattern count a test asks for.

#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

// A 31-sample module with `signature` at byte 1080 ("M.K.", "6CHN", "8CHN", ...) and `patterns`
// silent patterns of `channels` channels, played in order.
std::vector<std::uint8_t> SilentModule(const std::string& signature, int channels, int patterns);

}  // namespace testing_support
