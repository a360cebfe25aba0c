#include "packer/issue_at_run_time.h"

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
    issue::Use(view);
}

}  // namespace packer
