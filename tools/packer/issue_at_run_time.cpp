#include "packer/issue_at_run_time.h"

#include <utility>

#include "issue/issue.h"

namespace packer {
namespace {

PackedIssue& TheIssue()
{
    static PackedIssue issue;
    return issue;
}

}  // namespace

void UseIssue(PackedIssue issue)
{
    TheIssue() = std::move(issue);
}

}  // namespace packer

namespace issue {

const Palettes& InitialPalettes()
{
    return packer::TheIssue().palettes;
}

std::span<const MenuRecord, kMenuRecords> MenuTable()
{
    return packer::TheIssue().menu;
}

std::span<const std::uint8_t, kFontBytes> Font()
{
    return packer::TheIssue().font;
}

std::span<const std::uint8_t> BackgroundPicture()
{
    return packer::TheIssue().background;
}

std::span<const std::uint8_t> EndPicture()
{
    return packer::TheIssue().end;
}

std::span<const std::uint8_t> ArticleText(int index)
{
    return packer::TheIssue().articles[static_cast<std::size_t>(index)];
}

}  // namespace issue
