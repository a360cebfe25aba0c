#pragma once

// The readers of an issue folder's files that the issue sources' fuzzer tries, in the order in
// which the first byte of an input picks them (modulo their count).

#include <cstdint>

namespace fuzz {

enum class IssueReader : std::uint8_t {
    Pcx,
    Png,
    Font,
    Titles,
    Palettes,
    Article,
    Music,
    Masthead,
    PackedIssue,
    Count
};

}  // namespace fuzz
