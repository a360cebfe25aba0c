#pragma once

// Text put into an HTML page, as an element's content or an attribute's quoted value.

#include <string>
#include <string_view>

namespace packer {

// `text` with &, <, > and " written as their character references.
std::string HtmlEscaped(std::string_view text);

}  // namespace packer
