#include "packer/run_time_issue.h"
#include "files/utf8_path.h"

#include <system_error>

#include "packer/packed_file.h"
#include "packer/source_file.h"

namespace packer {

std::optional<IssueOption> TakeIssueOption(const std::vector<std::string>& arguments,
                                           std::string& error)
{
    constexpr std::string_view kName = "--issue";
    IssueOption option;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        std::optional<std::string> value;
        if (i > 0 && argument == kName) {
            if (i + 1 == arguments.size() || arguments[i + 1].empty()) {
                error =
                    "mag: option '--issue' needs an issue folder or a packed issue file (try "
                    "'mag --help')";
                return std::nullopt;
            }
            value = arguments[++i];
        } else if (i > 0 && argument.starts_with("--issue=")) {
            value = argument.substr(kName.size() + 1);
        }
        if (i > 0 && argument == "--watch") {
            option.watch = true;
            continue;
        }
        if (!value) {
            option.rest.push_back(argument);
            continue;
        }
        if (option.path || value->empty()) {
            error = option.path ? "mag: option '--issue' is given twice"
                                : "mag: option '--issue' needs an issue folder or a packed issue "
                                  "file (try 'mag --help')";
            return std::nullopt;
        }
        option.path = files::PathOf(*value);
    }
    if (option.watch && !option.path) {
        error = "mag: --watch needs --issue DIR: it shows an issue folder anew as it is saved";
        return std::nullopt;
    }
    return option;
}

std::optional<PackedIssue> ReadRunTimeIssue(const std::filesystem::path& path,
                                            Diagnostics& diagnostics)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        Diagnostics folder_diagnostics;
        auto issue = ReadIssueFolder(path, PictureFiles{}, folder_diagnostics);
        for (const Diagnostic& d : folder_diagnostics.All()) {
            const std::string file =
                files::Utf8Of((path / files::PathOf(d.file)).lexically_normal());
            if (d.severity == Severity::Error) {
                diagnostics.Error(file, d.line, d.column, d.message);
            } else {
                diagnostics.Warning(file, d.line, d.column, d.message);
            }
        }
        return issue;
    }
    const auto file = ReadWholeFile(path, files::Utf8Of(path), FileKind::Picture, diagnostics);
    if (!file) {
        return std::nullopt;
    }
    return ReadPackedFile(
        std::span(reinterpret_cast<const std::uint8_t*>(file->data()), file->size()),
        files::Utf8Of(path), diagnostics);
}

}  // namespace packer
