#include "packer/archive_pages.h"

#include <string_view>
#include <vector>

#include "packer/json_text.h"

namespace packer {
namespace {

// A page's lines as a JSON array, from its text of 16 lines each ended by a line feed.
std::string PageLines(std::string_view page)
{
    std::vector<std::string_view> lines;
    while (!page.empty()) {
        const std::size_t end = page.find('\n');
        std::string_view line = page.substr(0, end);
        page.remove_prefix(end == std::string_view::npos ? page.size() : end + 1);
        const std::size_t last = line.find_last_not_of(' ');
        lines.push_back(last == std::string_view::npos ? "" : line.substr(0, last + 1));
    }
    while (!lines.empty() && lines.back().empty()) {
        lines.pop_back();
    }
    std::string json = "[";
    for (std::size_t l = 0; l < lines.size(); ++l) {
        json += (l > 0 ? ", " : "") + JsonString(lines[l]);
    }
    return json + "]";
}

}  // namespace

std::string ArchivePages(const ArchiveIssue& issue)
{
    std::string json = "{\"articles\": [\n";
    for (std::size_t n = 0; n < issue.articles.size(); ++n) {
        const ArchiveArticle& article = issue.articles[n];
        json += "{\"title\": " + JsonString(article.title) + ", \"pages\": [";
        for (std::size_t p = 0; p < article.pages.size(); ++p) {
            json += (p > 0 ? ", " : "") + PageLines(article.pages[p]);
        }
        json += n + 1 < issue.articles.size() ? "]},\n" : "]}\n";
    }
    return json + "]}\n";
}

}  // namespace packer
