#pragma once

// The files of the template issue that `mag-pack new` writes, as the build embeds them from
// tools/packer/template and our issue's font (embed_template.cmake).

#include <cstddef>
#include <span>
#include <string_view>

namespace packer {

struct TemplateFile {
    std::string_view name;  // the path inside the new folder
    std::span<const unsigned char> bytes;
};

std::span<const TemplateFile> TemplateFiles();

}  // namespace packer
