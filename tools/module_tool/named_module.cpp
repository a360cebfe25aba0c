#include "module_tool/named_module.h"

#include <cstdio>
#include <utility>

#include "files/shown_text.h"

namespace module_tool {

bool LoadNamedModule(const char* program, const char* name, music::Engine& engine,
                     const Prepare& prepare)
{
    music::ModuleFile file = music::ReadModuleFile(name);
    if (file.result != music::LoadResult::Ok) {
        std::fprintf(stderr, "%s: cannot read %s: %s\n", program, files::Shown(name).c_str(),
                     file.reason.c_str());
        return false;
    }
    std::optional<std::vector<std::uint8_t>> bytes = std::move(file.bytes);
    if (prepare) {
        bytes = prepare(std::move(*bytes));
    }
    const music::LoadResult result = bytes ? engine.Load(*bytes) : music::LoadResult::Damaged;
    if (result != music::LoadResult::Ok) {
        std::fprintf(stderr, "%s: %s refused, code %d\n", program, files::Shown(name).c_str(),
                     static_cast<int>(result));
        return false;
    }
    return true;
}

}  // namespace module_tool
