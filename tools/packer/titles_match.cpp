#include "packer/titles_match.h"
#include "files/utf8_path.h"

#include <array>
#include <optional>
#include <string>
#include <system_error>

#include "issue/issue.h"

namespace packer {
namespace {

// Letters and digits only, in lower case: "Ten Questions: Moth" and 06-ten-questions-moth.txt
// both give "tenquestionsmoth".
std::string Key(std::string_view text)
{
    std::string key;
    for (const char c : text) {
        if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            key += c;
        } else if (c >= 'A' && c <= 'Z') {
            key += static_cast<char>(c - 'A' + 'a');
        }
    }
    return key;
}

std::string TwoDigits(std::size_t n)
{
    return std::string{static_cast<char>('0' + n / 10), static_cast<char>('0' + n % 10)};
}

}  // namespace

void MatchTitlesToFiles(const SourceFile& titles, const std::filesystem::path& folder,
                        Diagnostics& diagnostics)
{
    // The key of each article's file name after its number, and the name.
    std::array<std::string, issue::kArticles> keys;
    std::array<std::string, issue::kArticles> names;
    std::error_code error;
    for (std::filesystem::directory_iterator entry(folder / "articles", error), end;
         !error && entry != end; entry.increment(error)) {
        const std::string name = files::Utf8Of(entry->path().filename());
        if (name.size() < 7 || name[2] != '-' || !name.ends_with(".txt") || name[0] < '0' ||
            name[0] > '9' || name[1] < '0' || name[1] > '9') {
            continue;
        }
        const auto number = static_cast<std::size_t>((name[0] - '0') * 10 + (name[1] - '0'));
        if (number < keys.size()) {
            keys[number] = Key(std::string_view(name).substr(3, name.size() - 7));
            names[number] = name;
        }
    }
    auto article_named = [&](const std::string& key) -> std::optional<std::size_t> {
        for (std::size_t n = 0; n < keys.size(); ++n) {
            if (!key.empty() && keys[n] == key) {
                return n;
            }
        }
        return std::nullopt;
    };
    std::size_t article = 0;
    const auto lines = SplitLines(titles.text);
    for (std::size_t i = 0; i < lines.size() && article < keys.size(); ++i) {
        const std::string_view line = lines[i];
        const int line_number = static_cast<int>(i) + 1;
        if (line.starts_with('#')) {
            // A title made a comment: the article it names has no title line.
            const auto named = article_named(Key(line.substr(1)));
            if (named == article) {
                diagnostics.Error(titles.name, line_number, 1,
                                  "this comment is the title of article " + TwoDigits(article) +
                                      " (" + names[article] +
                                      "): a title cannot begin with '#'; write it without");
                ++article;
            }
            continue;
        }
        if (line.find_first_not_of(' ') == std::string_view::npos) {
            continue;
        }
        const std::string key = Key(line);
        const auto named = article_named(key);
        if (named && *named != article && keys[article] != key) {
            const bool later = *named > article;
            diagnostics.Error(
                titles.name, line_number, 1,
                "this title stands for article " + TwoDigits(article) + " (" + names[article] +
                    ") but is the name of " + names[*named] + ": " +
                    (later ? "a title above it is missing" : "a title above it is one too many") +
                    ", or the titles are out of order");
            return;
        }
        ++article;
    }
}

}  // namespace packer
