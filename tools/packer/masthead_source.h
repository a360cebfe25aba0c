#pragma once

// masthead.txt: the issue's own name. One `key: value` a line, `#` comment lines and empty lines
// between them:
//
//   magazine  the magazine's name, e.g. VOR
//   number    the issue's number, e.g. 3
//   title     the issue's own title, e.g. Ombrelune
//   prompt    the port prompt's title line, at most 80 characters
//   farewell  the line left on the screen and in the terminal at the end, the same
//   heading   ten times: the menu's headings in their order, at most 20 characters of
//             printable ASCII each (the menu's labels)
//   package   the package's name: lower-case letters, digits, '+', '-' and '.', from a letter
//             or digit, at least two
//   summary   the package's one-line description, at most 80 characters
//   description  the package's longer description, one line
//   pictures  `painted`, or left out: where the folder has no picture of its own, it shows the
//             ones painted for VOR 3 (our folder's); without it, a missing picture is an error
//
// Every key but pictures is there once (heading ten times); an unknown key is an error. Every value
// is printable ASCII, as the console and the menu's labels print it, and none is empty.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "issue/issue.h"
#include "packer/diagnostics.h"
#include "packer/source_file.h"

namespace packer {

inline constexpr std::string_view kPaintedPictures = "painted";

struct Masthead {
    std::string magazine;
    std::string number;
    std::string title;
    std::string prompt;
    std::string farewell;
    std::array<std::string, issue::kHeadings> headings;
    std::string package;
    std::string summary;
    std::string description;
    std::string pictures;

    // "VOR 3: Ombrelune": the window's and the page's title.
    std::string Name() const { return magazine + " " + number + ": " + title; }
    // "issue 3 of the disk magazine VOR": what the reader reads, for --help.
    std::string About() const { return "issue " + number + " of the disk magazine " + magazine; }
    bool PaintedPictures() const { return pictures == kPaintedPictures; }
};

std::optional<Masthead> ParseMasthead(const SourceFile& file, Diagnostics& diagnostics);

}  // namespace packer
