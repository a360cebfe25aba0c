#pragma once

// The archive edition's pages: plain HTML and one style sheet, which read without a script,
// from the file system as from any server. The contents page lists the titles under the menu's
// headings; each article's page gives every page of the article as text, set in the issue's own
// font (issue-font.ttf beside the pages, web_font.h), with the reader's picture of that page
// beside it.
//
//   index.html            the contents, and the menu as the reader shows it
//   NN-name.html          one page for each article, named as its text in the issue folder
//   archive.css           the style sheet, in the colours of the issue's article screen
//   issue-font.ttf        the font
//   pictures/             the reader's pictures, as `mag-pack preview` draws them
//   text/NN-name.txt      each article as UTF-8 text
//   issue.json            the issue's facts (archive_metadata.h)
//   pages.json            every article's pages' lines, for the page's search (archive_pages.h)

#include <array>
#include <string>
#include <vector>

#include "issue/issue.h"

namespace packer {

inline constexpr const char* kArchiveFontFile = "issue-font.ttf";
inline constexpr const char* kArchiveFontFamily = "Issue 8x16";

struct ArchiveArticle {
    std::string title;
    std::string name;  // the text's file name in the issue folder, without .txt
    int heading = 0;   // the menu heading it stands under, 0 to 9
    // Each page's 16 lines as the reader shows them (the first 80 characters of each), UTF-8,
    // each line ended by a line feed.
    std::vector<std::string> pages;
    std::vector<std::string> pictures;  // each page's picture, inside pictures/
};

struct ArchiveIssue {
    std::string name;  // of the issue folder, which heads the contents
    std::array<std::string, issue::kHeadings> headings;
    std::array<ArchiveArticle, issue::kArticles> articles;
    std::string menu_picture;  // inside pictures/
    // Colours of the article screen, "#rrggbb": the text panel and the text on it.
    std::string panel_colour = "#000000";
    std::string text_colour = "#ffffff";
};

std::string ArchiveIndex(const ArchiveIssue& issue);
std::string ArchiveArticlePage(const ArchiveIssue& issue, int article);
std::string ArchiveStyleSheet(const ArchiveIssue& issue);

}  // namespace packer
