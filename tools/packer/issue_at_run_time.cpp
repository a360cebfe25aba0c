#include "packer/issue_at_run_time.h"

#include <string>
#include <utility>

#include "issue/issue.h"

namespace packer {

void UseIssue(PackedIssue issue)
{
    // Both live for the rest of the run, as the packed issue's data does.
    static PackedIssue kept;
    static issue::Issue view;
    kept = std::move(issue);
    view.palettes = &kept.palettes;
    view.menu = &kept.menu;
    view.font = &kept.font;
    view.background = kept.background;
    view.end = kept.end;
    for (std::size_t i = 0; i < kept.articles.size(); ++i) {
        view.articles[i] = kept.articles[i];
    }
    static std::string name;
    static std::string about;
    name = kept.masthead.Name();
    about = kept.masthead.About();
    view.prompt_title = kept.masthead.prompt;
    view.farewell = kept.masthead.farewell;
    view.name = name;
    view.about = about;
    view.module = kept.module;
    issue::Use(view);
}

}  // namespace packer
