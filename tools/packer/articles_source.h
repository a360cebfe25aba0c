#pragma once

// articles/: the 35 article texts, one file each, named by the article's number in two digits
// and anything after a dash (`07-the-tapeworm-tapes.txt`). An editor writes them as UTF-8 text
// with ordinary line ends; the packer turns them into the reader's form: code page 437 bytes,
// CR LF line ends and a 0 terminator. A text must stay within what the reader can page: fewer
// than 65,536 bytes with its terminator, and at most 4,079 line ends (255 pages of 16 lines).

#include <array>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "issue/issue.h"
#include "packer/diagnostics.h"
#include "packer/source_file.h"

namespace packer {

inline constexpr std::size_t kMaxArticleBytes = 65'535;  // with the terminator
inline constexpr int kMaxLineEnds = 4'079;
inline constexpr int kShownColumns = 80;

// One text in the reader's form, terminator included.
std::optional<std::vector<std::uint8_t>> ConvertArticle(const SourceFile& file,
                                                        Diagnostics& diagnostics);

using ArticleTexts = std::array<std::vector<std::uint8_t>, issue::kArticles>;
using ArticleNames = std::array<std::string, issue::kArticles>;

// All 35, from `folder`/articles; `names`, where given, gets their file names without `.txt`.
std::optional<ArticleTexts> ParseArticles(const std::filesystem::path& folder,
                                          Diagnostics& diagnostics, ArticleNames* names = nullptr);

}  // namespace packer
