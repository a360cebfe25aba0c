#pragma once

// `mag-pack new DIR`: a template issue to start from, which checks clean. Every text file
// begins with a comment that says what it holds and its limits (an article, which has no
// comments, says so in its own text); the two pictures are drawn in the issue's palettes as
// PCX files that a paint program opens; the music is a small tune in the composer's notation.

#include <filesystem>
#include <string>

namespace packer {

// Writes the template into `folder`, which must not be there yet or be empty, so that nothing
// of an editor's is overwritten. False, with `error` one line saying why, when it cannot.
bool WriteNewIssue(const std::filesystem::path& folder, std::string& error);

}  // namespace packer
