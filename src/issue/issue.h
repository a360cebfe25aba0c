#pragma once

// The issue as the reader sees it: the menu table, the article texts, the font, the two
// pictures and the initial values of the six palettes. All of it is constant data, packed at
// build time from the issue folder by the issue packer (tools/packer), which checks every limit
// the reader relies on; nothing here is tested again at run time.
//
// The screens read the issue in use, which the program chooses once at start: the reader the
// one packed into it (Packed, in the mag_issue_packed library that the build generates) or the
// one --issue names, mag-pack's preview one that it read from a folder.

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace issue {

inline constexpr int kArticles = 35;
inline constexpr int kHeadings = 10;
inline constexpr int kMenuRecords = kHeadings + kArticles;
inline constexpr int kLabelLength = 20;
inline constexpr int kGlyphBytes = 16;
inline constexpr int kFontBytes = 256 * kGlyphBytes;

// One label of the menu: the screen offset of the top row of its first character cell, and
// 20 characters in the font's code, padded with spaces. 22 bytes, as the table stores them.
struct MenuRecord {
    std::uint16_t position = 0;
    std::array<std::uint8_t, kLabelLength> label{};
};

// 16 entries of red, green and blue, 0 to 63 each.
using Palette = std::array<std::uint8_t, 48>;

struct Palettes {
    Palette work{};
    Palette menu{};
    Palette article{};
    Palette veil{};
    Palette black{};
    Palette end{};
};

// One issue's data, wherever it is kept; every pointer and span refers to data that lives for
// the rest of the run.
struct Issue {
    const Palettes* palettes = nullptr;
    const std::array<MenuRecord, kMenuRecords>* menu = nullptr;
    const std::array<std::uint8_t, kFontBytes>* font = nullptr;
    std::span<const std::uint8_t> background;
    std::span<const std::uint8_t> end;
    std::array<std::span<const std::uint8_t>, kArticles> articles{};
    // The issue's own name: the port prompt's title line and the farewell line, as the console
    // prints them; the window's title ("VOR 3: Ombrelune"); what it is, for --help ("issue 3
    // of the disk magazine VOR").
    std::string_view prompt_title;
    std::string_view farewell;
    std::string_view name;
    std::string_view about;
    // The music, for an issue read at run time; empty for the one packed into the program, whose
    // LANTERN.MOD the build composes beside it.
    std::span<const std::uint8_t> module;
};

// The issue packed into the program at build time.
const Issue& Packed();

// Of the same, what the port prompt shows: the font and the masthead's lines, with no palettes,
// menu, pictures, articles or music; for a program that takes the rest later (SetRest), whose
// build then leaves the rest out.
const Issue& PackedPrompt();

// Makes `issue` the one the functions below answer with, for the rest of the run. Called once,
// before the first screen is drawn: the screen layer copies the palettes when it first needs
// them.
void Use(const Issue& issue);

const Palettes& InitialPalettes();

// Records 0 to 9 are the section headings, 10 to 44 the titles of articles 0 to 34.
std::span<const MenuRecord, kMenuRecords> MenuTable();

// 256 glyphs of 16 row bytes, in code page 437 order; bit 7 is a row's leftmost pixel.
std::span<const std::uint8_t, kFontBytes> Font();

// The pictures in their stored form: a 640x480 PCX file of colour indices.
std::span<const std::uint8_t> BackgroundPicture();
std::span<const std::uint8_t> EndPicture();

// Article `index` (0 to 34): code page 437 bytes, CR LF line ends, ended by a 0 byte, which the
// span includes.
std::span<const std::uint8_t> ArticleText(int index);

// The issue's own name (Issue's fields of that name): printable ASCII, without line ends.
std::string_view PromptTitle();
std::string_view Farewell();
std::string_view Name();
std::string_view About();

// The issue's own LANTERN.MOD, or nothing when the reader is to load the file.
std::span<const std::uint8_t> Module();

// A live preview: the program that reads the issue from a folder sets the function that reads
// it again, on the reader's thread, and makes the new one the issue in use (Use); it returns
// what is wrong with the folder, empty when the new issue is in use.
using Reread = std::string (*)();
void SetReread(Reread reread);

// A program that starts with the prompt's part alone (the page, which fetches the rest behind
// the prompt) names the file of the current directory that the rest comes in, and sets the
// function that reads it and makes the whole issue the one in use (Use); the function returns
// what is wrong with the file, empty when the whole issue is in use.
using ReadRest = std::string (*)();
void SetRest(const char* file, ReadRest read);

// The file the rest of the issue comes in; nothing where the whole issue is in use from the start.
const char* RestFile();

// Reads the rest of the issue, once its file is there, with the function set: empty when the
// whole issue is in use, else what keeps it from being so.
std::string TakeRest();

// Reads the issue again with the function set: empty when the issue in use is the new one, else
// what keeps it from being so (the issue in use stays); nothing when no function is set, for an
// issue that is not read from a folder.
std::optional<std::string> ReadAgain();

}  // namespace issue
