#include "packer/archive_site.h"

#include "packer/html_text.h"

namespace packer {
namespace {

std::string TwoDigits(int number)
{
    return std::string(1, static_cast<char>('0' + number / 10)) +
           static_cast<char>('0' + number % 10);
}

std::string Head(const std::string& title)
{
    return "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
           "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
           HtmlEscaped(title) +
           "</title>\n<link rel=\"stylesheet\" href=\"archive.css\">\n</head>\n<body>\n";
}

std::string PageLink(const ArchiveArticle& article)
{
    return LinkSegment(article.name) + ".html";
}

std::string TextLink(const ArchiveArticle& article)
{
    return "text/" + LinkSegment(article.name) + ".txt";
}

std::string Pages(std::size_t count)
{
    return std::to_string(count) + (count == 1 ? " page" : " pages");
}

// A neighbour in the reader's order, as Up and Down go from article to article.
std::string NeighbourLink(const ArchiveIssue& issue, int article, const char* rel,
                          const char* before, const char* after)
{
    if (article < 0 || article >= issue::kArticles) {
        return "";
    }
    const ArchiveArticle& neighbour = issue.articles[static_cast<std::size_t>(article)];
    return " <a rel=\"" + std::string(rel) + "\" href=\"" + PageLink(neighbour) + "\">" + before +
           HtmlEscaped(neighbour.title) + after + "</a>";
}

}  // namespace

std::string ArchiveIndex(const ArchiveIssue& issue)
{
    std::string html = Head(issue.name + ": the archive edition");
    html += "<header>\n<h1>" + HtmlEscaped(issue.name) +
            "</h1>\n<p>The archive edition: the 35 articles as text, each page beside the "
            "reader's own picture of it. Every article is also a plain text file, and "
            "<a href=\"issue.json\">issue.json</a> holds the issue's facts.</p>\n</header>\n"
            "<main class=\"contents\">\n<nav aria-label=\"Articles\">\n";
    int article = 0;
    for (int heading = 0; heading < issue::kHeadings; ++heading) {
        html += "<section>\n<h2>" + HtmlEscaped(issue.headings[static_cast<std::size_t>(heading)]) +
                "</h2>\n<ul>\n";
        for (; article < issue::kArticles &&
               issue.articles[static_cast<std::size_t>(article)].heading == heading;
             ++article) {
            const ArchiveArticle& a = issue.articles[static_cast<std::size_t>(article)];
            html += "<li><span class=\"number\">" + TwoDigits(article) + "</span> <a href=\"" +
                    PageLink(a) + "\">" + HtmlEscaped(a.title) + "</a> <span class=\"facts\">" +
                    Pages(a.pages.size()) + ", <a href=\"" + TextLink(a) +
                    "\">text</a></span></li>\n";
        }
        html += "</ul>\n</section>\n";
    }
    html += "</nav>\n<figure class=\"menu\"><img src=\"pictures/" +
            LinkSegment(issue.menu_picture) +
            "\" width=\"640\" height=\"480\" alt=\"\">"
            "<figcaption>The menu, as the reader shows it.</figcaption></figure>\n"
            "</main>\n</body>\n</html>\n";
    return html;
}

std::string ArchiveArticlePage(const ArchiveIssue& issue, int article)
{
    const ArchiveArticle& a = issue.articles[static_cast<std::size_t>(article)];
    const std::string title = HtmlEscaped(a.title);
    std::string html = Head(a.title + " - " + issue.name);
    html +=
        "<header>\n<nav class=\"bar\" aria-label=\"Issue\"><a href=\"index.html\">Contents</a>" +
        NeighbourLink(issue, article - 1, "prev", "&larr; ", "") +
        NeighbourLink(issue, article + 1, "next", "", " &rarr;") + "</nav>\n<h1>" + title +
        "</h1>\n<p class=\"facts\">" +
        HtmlEscaped(issue.headings[static_cast<std::size_t>(a.heading)]) + ", article " +
        TwoDigits(article) + ". " + Pages(a.pages.size()) + ". <a href=\"" + TextLink(a) +
        "\">The text</a>.</p>\n";
    if (a.pages.size() > 1) {
        html += "<nav class=\"pages\" aria-label=\"Pages\">Pages:";
        for (std::size_t p = 1; p <= a.pages.size(); ++p) {
            html += " <a href=\"#page-" + std::to_string(p) + "\">" + std::to_string(p) + "</a>";
        }
        html += "</nav>\n";
    }
    html += "</header>\n<main>\n";
    // An HTML parser drops the line feed right after <pre>: one is put there, so that a page
    // whose first line is empty keeps it.
    for (std::size_t p = 0; p < a.pages.size(); ++p) {
        const std::string number = std::to_string(p + 1);
        html += "<section id=\"page-" + number + "\" aria-labelledby=\"page-" + number +
                "-heading\">\n<h2 id=\"page-" + number + "-heading\">Page " + number + " of " +
                std::to_string(a.pages.size()) +
                "</h2>\n<div class=\"spread\">\n<pre class=\"screen\">\n" +
                HtmlEscaped(a.pages[p]) + "</pre>\n<img src=\"pictures/" +
                LinkSegment(a.pictures.at(p)) + "\" width=\"640\" height=\"480\" alt=\"Page " +
                number + " of " + title + ", as the reader shows it\">\n</div>\n</section>\n";
    }
    html += "</main>\n</body>\n</html>\n";
    return html;
}

// The text keeps the screen's grid: 80 cells of half an em and lines one em apart, so that
// box lines and blocks join. Where the page is narrower than 80 cells of 8 pixels the grid
// shrinks to its width (a container's width, so that a scroll bar is allowed for) rather than
// lose its right-hand columns; a browser without container units keeps 16 pixels.
std::string ArchiveStyleSheet(const ArchiveIssue& issue)
{
    return std::string("@font-face {\n  font-family: \"") + kArchiveFontFamily +
           "\";\n  src: url(\"" + kArchiveFontFile +
           "\") format(\"truetype\");\n  font-display: block;\n}\n"
           ":root { color-scheme: dark; --panel: " +
           issue.panel_colour + "; --text: " + issue.text_colour +
           "; }\n"
           "body { margin: 0; background: #111319; color: #dadbe2;\n"
           "  font: 1rem/1.5 system-ui, sans-serif; }\n"
           "header, main { max-width: 1312px; margin: 0 auto; padding: 0 1rem; }\n"
           "a { color: #9cc4ff; }\n"
           "h1 { margin: 0.5em 0 0.25em; }\n"
           "h2 { font-size: 1.1rem; margin: 1.5em 0 0.5em; }\n"
           ".bar { display: flex; flex-wrap: wrap; gap: 0.5em 1.5em; padding-top: 1em; }\n"
           ".facts { color: #a4a6b2; }\n"
           ".pages a { display: inline-block; min-width: 1.8em; text-align: center; }\n"
           ".contents { display: flex; flex-wrap: wrap; gap: 1rem 3rem; align-items: flex-start; "
           "}\n"
           ".contents nav { flex: 1 1 20rem; columns: 2 16rem; }\n"
           ".contents section { break-inside: avoid; }\n"
           ".contents ul { list-style: none; margin: 0; padding: 0; }\n"
           ".contents li { margin: 0.2em 0; }\n"
           ".number { font-variant-numeric: tabular-nums; color: #a4a6b2; }\n"
           "figure { margin: 1rem 0; }\n"
           "figcaption { color: #a4a6b2; }\n"
           ".spread { display: flex; flex-wrap: wrap; gap: 1rem; align-items: flex-start;\n"
           "  container-type: inline-size; }\n"
           "pre.screen {\n  margin: 0; padding: 0; width: 40em; overflow: hidden;\n"
           "  font-family: \"" +
           kArchiveFontFamily +
           "\", monospace; line-height: 1;\n"
           "  font-size: 16px; font-size: min(16px, 100cqw / 40);\n"
           "  background: var(--panel); color: var(--text); }\n"
           "img { max-width: 100%; height: auto; image-rendering: pixelated; }\n"
           "@media (max-width: 700px) {\n"
           "  header, main { padding: 0 0.5rem; }\n"
           "}\n";
}

}  // namespace packer
