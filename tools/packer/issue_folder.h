#pragma once

// An issue folder, read whole: every file the reader carries, checked and in the reader's form.
//
//   masthead.txt     the issue's own name
//   palettes.txt     the six palettes
//   titles.txt       the 35 titles
//   font.txt         the 8x16 font
//   articles/        the 35 texts, NN-name.txt
//   background.pcx   the picture behind the menu and the articles, or background.png
//   end.pcx          the picture of the end, or end.png
//   music/lantern.txt  the music's source, or LANTERN.MOD, the music itself
//
// The music is not packed into the reader that the build makes: the build composes LANTERN.MOD
// beside it. An issue read at run time (mag --issue) brings its module with it.

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "packer/articles_source.h"
#include "packer/diagnostics.h"
#include "packer/font_source.h"
#include "packer/masthead_source.h"
#include "packer/menu_source.h"

namespace packer {

struct PackedIssue {
    Masthead masthead;
    issue::Palettes palettes;
    MenuTable menu;
    FontBytes font;
    ArticleTexts articles;
    std::vector<std::uint8_t> background;
    std::vector<std::uint8_t> end;
    // LANTERN.MOD: the folder's own, or composed from its music source.
    std::vector<std::uint8_t> module;
    ArticleNames article_names;  // each text's file name in articles/, without .txt
};

// The pictures to take where the folder holds none of its own; without them, such a folder gets
// the ones painted for our issue (tools/painter) if its masthead says `pictures: painted`.
struct PictureFiles {
    std::filesystem::path background;
    std::filesystem::path end;
};

// Reads and checks everything, reporting every problem; nothing when any error stands.
std::optional<PackedIssue> ReadIssueFolder(const std::filesystem::path& folder,
                                           const PictureFiles& pictures, Diagnostics& diagnostics);

// The C++ definitions behind src/issue/issue.h.
std::string IssueDefinitions(const PackedIssue& issue);

}  // namespace packer
