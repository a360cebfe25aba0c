# cmake -DOUTPUT=FILE.cpp -DFILES="NAME=PATH;..." -P embed_template.cmake: writes the files of the
# template issue that `mag-pack new` makes as byte arrays behind packer::TemplateFiles()
# (template_files.h), each under the name it gets in the new folder.
set(definitions "")
set(table "")
set(index 0)
foreach(entry IN LISTS FILES)
    string(FIND "${entry}" "=" equals)
    string(SUBSTRING "${entry}" 0 ${equals} name)
    math(EXPR start "${equals} + 1")
    string(SUBSTRING "${entry}" ${start} -1 path)
    file(READ "${path}" hex HEX)
    string(LENGTH "${hex}" digits)
    math(EXPR size "${digits} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
    string(APPEND definitions "constexpr unsigned char kFile${index}[] = {${bytes}};\n")
    string(APPEND table "    {\"${name}\", {kFile${index}, ${size}}},\n")
    math(EXPR index "${index} + 1")
endforeach()
file(WRITE "${OUTPUT}.new"
"// Made by the build from the template issue's files. Do not edit: edit tools/packer/template.
#include \"packer/template_files.h\"

namespace packer {
namespace {

${definitions}
constexpr TemplateFile kFiles[] = {
${table}};

}  // namespace

std::span<const TemplateFile> TemplateFiles()
{
    return kFiles;
}

}  // namespace packer
")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
