#include "packer/diagnostics.h"
#include "files/utf8_path.h"

#include <algorithm>
#include <utility>

#include "files/shown_text.h"

namespace packer {

void Diagnostics::Error(const std::string& file, int line, int column, std::string message)
{
    Add({file, line, column, Severity::Error, std::move(message)});
}

void Diagnostics::Warning(const std::string& file, int line, int column, std::string message)
{
    Add({file, line, column, Severity::Warning, std::move(message)});
}

void Diagnostics::Add(Diagnostic diagnostic)
{
    int& shown = shown_[diagnostic.file];
    if (shown < kShownPerFile && all_.size() < kShownPerRun) {
        ++shown;
        all_.push_back(std::move(diagnostic));
        return;
    }
    Unshown& unshown = shown < kShownPerFile ? unshown_in_run_ : unshown_[diagnostic.file];
    ++(diagnostic.severity == Severity::Error ? unshown.errors : unshown.warnings);
}

bool Diagnostics::HasErrors() const
{
    return std::any_of(all_.begin(), all_.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::Error; }) ||
           std::any_of(unshown_.begin(), unshown_.end(),
                       [](const auto& file) { return file.second.errors > 0; }) ||
           unshown_in_run_.errors > 0;
}

std::vector<Diagnostic> Diagnostics::All() const
{
    std::vector<Diagnostic> all = all_;
    const auto more = [](const Unshown& unshown, const char* where) {
        const int count = unshown.errors + unshown.warnings;
        return std::to_string(count) + (count == 1 ? " more problem" : " more problems") + where +
               " not shown";
    };
    for (const auto& [file, unshown] : unshown_) {
        all.push_back({file, 0, 0, unshown.errors > 0 ? Severity::Error : Severity::Warning,
                       more(unshown, " of this file")});
    }
    if (const Unshown& unshown = unshown_in_run_; unshown.errors + unshown.warnings > 0) {
        all.push_back({".", 0, 0, unshown.errors > 0 ? Severity::Error : Severity::Warning,
                       more(unshown, " in the folder")});
    }
    return all;
}

std::string Format(const Diagnostic& diagnostic, const std::filesystem::path& folder)
{
    std::string text =
        files::Escaped(files::Utf8Of((folder / files::PathOf(diagnostic.file)).lexically_normal()));
    if (diagnostic.line > 0) {
        text.append(1, ':').append(std::to_string(diagnostic.line));
        if (diagnostic.column > 0) {
            text.append(1, ':').append(std::to_string(diagnostic.column));
        }
    }
    text.append(diagnostic.severity == Severity::Error ? ": error: " : ": warning: ");
    return text.append(files::Escaped(diagnostic.message));
}

}  // namespace packer
