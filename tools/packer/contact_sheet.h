#pragma once

// index.html of a preview: every picture of the issue on one page, the menu first, then the pages
// of each article under its number and title, each a link to the picture at its full size.

#include <string>
#include <vector>

namespace packer {

struct PreviewPicture {
    std::string file;  // the PNG's name in the preview's folder
    int article = -1;  // -1 for the menu
    int page = 0;      // counted from 1
    int pages = 0;
};

// `titles` are the 35 titles in article order; `issue_name` heads the page.
std::string ContactSheet(const std::string& issue_name, const std::vector<std::string>& titles,
                         const std::vector<PreviewPicture>& pictures);

}  // namespace packer
