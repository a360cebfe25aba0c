#pragma once

// The packed issue file: what `mag-pack build DIR -o FILE` writes when FILE is not a .cpp, and
// `mag --issue FILE` reads. It holds the issue in the reader's form, so that the reader takes
// it without the folder's sources, the painter or the composer.
//
// The file begins with the eight bytes "MAGISSUE" and a version, 1, in four bytes; then come
// sections, each its length in four bytes and that many bytes, in this order: the masthead as
// masthead.txt's `key: value` lines; the six palettes (288 bytes of 0 to 63); the menu table
// (45 records of a two-byte screen offset and 20 label bytes); the font (4096 bytes); the
// background and the end picture, in the stored PCX form; the 35 article texts, each ended by
// its 0 byte; and LANTERN.MOD. Every number is little-endian; nothing follows the module.
//
// Reading checks what the reader relies on, as a folder's check does: the masthead as
// masthead.txt is checked, the menu's places as the reader lays them out and its labels'
// characters, the colours' range, each picture's stored form, each article's line ends,
// line lengths and size, and that the reader loads the module.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "packer/issue_folder.h"

namespace packer {

std::vector<std::uint8_t> PackedFileBytes(const PackedIssue& issue);

// A packed issue file taken apart: its sections framed and counted, the palettes, the menu and
// the font of their sizes, nothing else checked; the spans refer to the bytes given. For a file
// known to be one that mag-pack wrote, as the page knows its own build's by its SHA-256.
struct PackedSections {
    std::span<const std::uint8_t> masthead;
    issue::Palettes palettes;
    MenuTable menu{};
    std::array<std::uint8_t, issue::kFontBytes> font{};
    std::span<const std::uint8_t> background;
    std::span<const std::uint8_t> end;
    std::array<std::span<const std::uint8_t>, issue::kArticles> articles{};
    std::span<const std::uint8_t> module;
};

// Nothing, with `error` set, when the bytes are not framed as one packed issue.
std::optional<PackedSections> SplitPackedFile(std::span<const std::uint8_t> bytes,
                                              std::string& error);

// Nothing, with an error under `name` for each problem, when the bytes are not a sound issue.
std::optional<PackedIssue> ReadPackedFile(std::span<const std::uint8_t> bytes,
                                          const std::string& name, Diagnostics& diagnostics);

}  // namespace packer
