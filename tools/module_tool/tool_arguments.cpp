#include "module_tool/tool_arguments.h"

#include <vector>

namespace module_tool {

std::optional<const char*> ReadToolArguments(int argc, char** argv,
                                             std::span<const ToolOption> options)
{
    const char* file = nullptr;
    std::vector<bool> given(options.size(), false);
    for (int index = 1; index < argc; ++index) {
        const std::string_view argument = argv[index];
        std::size_t o = 0;
        while (o < options.size() && options[o].name != argument) {
            ++o;
        }
        if (o == options.size()) {
            if (file != nullptr || argument.empty() || argument[0] == '-') {
                return std::nullopt;
            }
            file = argv[index];
            continue;
        }
        const ToolOption& option = options[o];
        if (given[o] || (!option.flag && index + 1 == argc)) {
            return std::nullopt;
        }
        given[o] = true;
        if (!option.take(option.flag ? nullptr : argv[++index])) {
            return std::nullopt;
        }
    }
    if (file == nullptr) {
        return std::nullopt;
    }
    return file;
}

}  // namespace module_tool
