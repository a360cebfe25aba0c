#pragma once

// A music tool's command line: its options, each at most once (a second would silently win over
// the first), and the one module file it works on.

#include <functional>
#include <optional>
#include <span>
#include <string_view>

namespace module_tool {

struct ToolOption {
    std::string_view name;
    // Takes the option's value, the next argument; false refuses it. A flag takes none: it is
    // called with nullptr.
    std::function<bool(const char* value)> take;
    bool flag = false;
};

// The module file's name once every option is taken; nothing when the line is not one the tool
// takes (an unknown option, one given twice or without its value, a value refused, no file or
// a second one), after which the tool prints its usage.
std::optional<const char*> ReadToolArguments(int argc, char** argv,
                                             std::span<const ToolOption> options);

}  // namespace module_tool
