#include "packer/archive_metadata.h"

#include <cstdio>

#include "packer/json_text.h"

namespace packer {

std::string ArchiveMetadata(const ArchiveIssue& issue, const ModuleFacts& music)
{
    std::string json = "{\n  \"name\": " + JsonString(issue.name) + ",\n  \"date\": null,\n";
    json += "  \"music\": {\n    \"file\": " + JsonString(music.file) +
            ",\n    \"name\": " + JsonString(music.name) +
            ",\n    \"bytes\": " + std::to_string(music.bytes) +
            ",\n    \"channels\": " + std::to_string(music.channels) +
            ",\n    \"orders\": " + std::to_string(music.orders) + ",\n    \"seconds\": ";
    if (music.seconds) {
        char seconds[32];
        std::snprintf(seconds, sizeof seconds, "%.1f", *music.seconds);
        json += seconds;
    } else {
        json += "null";
    }
    json += "\n  },\n  \"articles\": [\n";
    for (std::size_t n = 0; n < issue.articles.size(); ++n) {
        const ArchiveArticle& a = issue.articles[n];
        json +=
            "    {\"number\": " + std::to_string(n) + ", \"title\": " + JsonString(a.title) +
            ", \"heading\": " + JsonString(issue.headings[static_cast<std::size_t>(a.heading)]) +
            ", \"writers\": null, \"pages\": " + std::to_string(a.pages.size()) +
            ",\n     \"page\": " + JsonString(a.name + ".html") +
            ", \"text\": " + JsonString("text/" + a.name + ".txt") + "}" +
            (n + 1 < issue.articles.size() ? ",\n" : "\n");
    }
    return json + "  ]\n}\n";
}

}  // namespace packer
