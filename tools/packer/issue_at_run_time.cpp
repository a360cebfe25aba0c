#include "packer/issue_at_run_time.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "issue/issue.h"

namespace packer {
namespace {

// An issue with the view of it that issue::Use takes.
struct Held {
    PackedIssue issue;
    issue::Issue view;
    std::string name;
    std::string about;
};

}  // namespace

void UseIssue(PackedIssue issue)
{
    // Every issue given lives for the rest of the run, as the packed issue's data does: what the
    // platform was handed of an earlier one (the console's font) stays valid when a live preview
    // puts a new one in use.
    static std::vector<std::unique_ptr<Held>> held;
    auto& kept = *held.emplace_back(std::make_unique<Held>());
    kept.issue = std::move(issue);
    issue::Issue& view = kept.view;
    view.palettes = &kept.issue.palettes;
    view.menu = &kept.issue.menu;
    view.font = &kept.issue.font;
    view.background = kept.issue.background;
    view.end = kept.issue.end;
    for (std::size_t i = 0; i < kept.issue.articles.size(); ++i) {
        view.articles[i] = kept.issue.articles[i];
    }
    kept.name = kept.issue.masthead.Name();
    kept.about = kept.issue.masthead.About();
    view.prompt_title = kept.issue.masthead.prompt;
    view.farewell = kept.issue.masthead.farewell;
    view.name = kept.name;
    view.about = kept.about;
    view.module = kept.issue.module;
    issue::Use(view);
}

}  // namespace packer
