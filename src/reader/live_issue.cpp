#include "reader/live_issue.h"

#include <optional>
#include <string>

#include "issue/issue.h"
#include "screen/screen.h"
#include "screen/text.h"

namespace reader {
namespace {

constexpr int kColumns = 80;
constexpr int kGlyphRows = 16;
constexpr std::uint8_t kBandColour = 0;      // black in every palette of ours
constexpr std::uint8_t kMessageColour = 10;  // the labels' white

// The message on a black band over the top text line, cut at its 80th character.
void ShowProblem(const std::string& problem)
{
    screen::SetDrawMode(screen::DrawMode::Replace);
    for (int offset = 0; offset < kColumns * kGlyphRows; ++offset) {
        screen::WriteMasked(static_cast<screen::ScreenOffset>(offset), 0xFF, kBandColour);
    }
    for (int column = 0; column < kColumns && column < static_cast<int>(problem.size()); ++column) {
        screen::DrawGlyph(static_cast<std::uint8_t>(problem[static_cast<std::size_t>(column)]),
                          static_cast<screen::ScreenOffset>(column), kMessageColour);
    }
}

}  // namespace

bool ReadIssueAgain()
{
    const std::optional<std::string> problem = issue::ReadAgain();
    if (problem && !problem->empty()) {
        ShowProblem(*problem);
    }
    return problem && problem->empty();
}

}  // namespace reader
