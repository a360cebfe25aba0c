#include "reader/selection.h"

namespace reader {
namespace {

struct Selection {
    std::uint8_t index = 0;
    int article_cursor = 0;                // entry of the article table
    int record_cursor = issue::kHeadings;  // record of the menu table
};

Selection selection;

}  // namespace

std::uint8_t SelectedIndex()
{
    return selection.index;
}

std::span<const std::uint8_t> SelectedArticle()
{
    return issue::ArticleText(selection.article_cursor);
}

int SelectedRecord()
{
    return selection.record_cursor;
}

void MoveSelection(int delta)
{
    selection.index = static_cast<std::uint8_t>(selection.index + delta);
    selection.article_cursor += delta;
    selection.record_cursor += delta;
}

}  // namespace reader
