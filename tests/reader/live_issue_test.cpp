// A live preview on the reader's side: when the platform says that the issue changed, the
// screen that shows reads it again and draws itself anew in the same place; an issue that does
// not read leaves the one in use, and its problem on the top line.

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "issue/issue.h"
#include "platform/platform.h"
#include "reader/screens.h"
#include "reader/selection.h"
#include "screen/screen.h"
#include "support/recording_backend.h"

namespace {

constexpr std::uint8_t kRight = 0x4D, kEsc = 0x01;

// Our issue, with article 0 in forty lines that name `word`.
struct Edited {
    issue::Issue view;
    std::vector<std::uint8_t> article;
};

Edited& EditedIssue(const std::string& word)
{
    static Edited edited;
    edited.view = issue::Packed();
    edited.article.clear();
    for (int line = 1; line <= 40; ++line) {
        const std::string text = word + " " + std::to_string(line) + "\r\n";
        edited.article.insert(edited.article.end(), text.begin(), text.end());
    }
    edited.article.push_back(0);
    edited.view.articles[0] = edited.article;
    return edited;
}

std::optional<std::string>& Problem()
{
    static std::optional<std::string> problem;
    return problem;
}

std::string Reread()
{
    if (Problem()) {
        return *Problem();
    }
    issue::Use(EditedIssue("after").view);
    return "";
}

TEST(LiveIssue, RedrawsTheOpenPageAnewAndKeepsTheLastGoodIssueOnAProblem)
{
    issue::Use(EditedIssue("before").view);
    issue::SetReread(&Reread);
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "a problem" : "a good issue");
        Problem() =
            broken ? std::optional<std::string>("titles.txt:6:21: error: too long") : std::nullopt;
        auto& backend = testing_support::FreshRecordingBackend();
        reader::MoveSelection(-reader::SelectedIndex());
        screen::SetGraphicsMode();
        backend.queued_keys = {kRight, platform::kIssueChanged, kEsc};
        reader::RunScreens(reader::NextScreen::Article, reader::NextScreen::Menu);
        backend.EndFrame();
        const auto& shown = backend.descriptions.back();
        EXPECT_EQ(shown.page, 2) << "the page that showed";
        ASSERT_FALSE(shown.lines.empty());
        EXPECT_EQ(shown.lines[0], broken ? "before 17" : "after 17");
        issue::Use(EditedIssue("before").view);
    }
    issue::SetReread(nullptr);
    issue::Use(issue::Packed());
}

}  // namespace
