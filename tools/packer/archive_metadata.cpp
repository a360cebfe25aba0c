#include "packer/archive_metadata.h"

#include <cstdio>

namespace packer {
namespace {

std::string Quoted(const std::string& text)
{
    std::string out = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (byte < 0x20) {
            char escape[8];
            std::snprintf(escape, sizeof escape, "\\u%04x", byte);
            out += escape;
        } else {
            out += c;
        }
    }
    return out + "\"";
}

}  // namespace

std::string ArchiveMetadata(const ArchiveIssue& issue, const ModuleFacts& music)
{
    std::string json = "{\n  \"name\": " + Quoted(issue.name) + ",\n  \"date\": null,\n";
    json += "  \"music\": {\n    \"file\": " + Quoted(music.file) +
            ",\n    \"name\": " + Quoted(music.name) +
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
        json += "    {\"number\": " + std::to_string(n) + ", \"title\": " + Quoted(a.title) +
                ", \"heading\": " + Quoted(issue.headings[static_cast<std::size_t>(a.heading)]) +
                ", \"writers\": null, \"pages\": " + std::to_string(a.pages.size()) +
                ",\n     \"page\": " + Quoted(a.name + ".html") +
                ", \"text\": " + Quoted("text/" + a.name + ".txt") + "}" +
                (n + 1 < issue.articles.size() ? ",\n" : "\n");
    }
    return json + "  ]\n}\n";
}

}  // namespace packer
