#pragma once

// Text put into an HTML page, as an element's content or an attribute's quoted value.

#include <string>
#include <string_view>

namespace packer {

// `text` with &, <, > and " written as their character references.
std::string HtmlEscaped(std::string_view text);

// A file name as one segment of a relative link: every byte but letters, digits and - . _ ~
// percent-encoded, so that a space, # or ? in an article's name still finds its file.
std::string LinkSegment(std::string_view name);

}  // namespace packer
