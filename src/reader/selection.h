#pragma once

// The selection: the article the menu highlights and the viewer opens. It starts at article 0
// and keeps its value for the whole run, across every visit of the menu and of the viewer. Two
// cursors go with it, one on its entry of the article table and one on its title's record of
// the menu table, and every move moves all three together.

#include <cstdint>
#include <span>

#include "issue/issue.h"

namespace reader {

inline constexpr std::uint8_t kLastArticle = issue::kArticles - 1;

std::uint8_t SelectedIndex();

// The article under the article table cursor: its text, terminator included.
std::span<const std::uint8_t> SelectedArticle();

// The menu record under the other cursor: the title of the selected article.
int SelectedRecord();

// Moves the index and both cursors by `delta` entries; the caller has checked the bounds.
void MoveSelection(int delta);

}  // namespace reader
