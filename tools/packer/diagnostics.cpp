#include "packer/diagnostics.h"

#include <algorithm>
#include <utility>

namespace packer {

void Diagnostics::Error(const std::string& file, int line, int column, std::string message)
{
    all_.push_back({file, line, column, Severity::Error, std::move(message)});
}

void Diagnostics::Warning(const std::string& file, int line, int column, std::string message)
{
    all_.push_back({file, line, column, Severity::Warning, std::move(message)});
}

bool Diagnostics::HasErrors() const
{
    return std::any_of(all_.begin(), all_.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::Error; });
}

std::string Format(const Diagnostic& diagnostic)
{
    std::string text = diagnostic.file;
    if (diagnostic.line > 0) {
        text.append(1, ':').append(std::to_string(diagnostic.line));
        if (diagnostic.column > 0) {
            text.append(1, ':').append(std::to_string(diagnostic.column));
        }
    }
    text.append(diagnostic.severity == Severity::Error ? ": error: " : ": warning: ");
    return text.append(diagnostic.message);
}

}  // namespace packer
