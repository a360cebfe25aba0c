// The editor's files against any bytes: the first byte picks the reader of one kind of file in
// an issue folder, the rest is the file. No reader may crash, hang or read past the file, and
// whatever one accepts goes on to the next step of packing it.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "issue_readers.h"
#include "modcompose/compose.h"
#include "music/engine.h"
#include "packer/articles_source.h"
#include "packer/diagnostics.h"
#include "packer/font_source.h"
#include "packer/masthead_source.h"
#include "packer/menu_source.h"
#include "packer/packed_file.h"
#include "packer/palettes_source.h"
#include "packer/png_picture.h"
#include "packer/source_file.h"
#include "pcx/pcx.h"

namespace {

using fuzz::IssueReader;

// The music source composes into a module, which the player must take.
void ComposeAndLoad(std::string_view source)
{
    const modcompose::ComposeResult result = modcompose::Compose(source);
    if (result.module.empty()) {
        return;
    }
    static music::Engine engine;
    static_cast<void>(engine.Load(result.module));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0) {
        return 0;
    }
    const auto reader =
        static_cast<IssueReader>(data[0] % static_cast<std::uint8_t>(IssueReader::Count));
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    const packer::SourceFile source{"fuzzed.txt", std::string(file.begin(), file.end())};
    packer::Diagnostics diagnostics;
    std::string error;
    switch (reader) {
        case IssueReader::Pcx:
            if (const auto image = pcx::Read(file, error)) {
                static_cast<void>(pcx::WriteStored(*image));
            }
            break;
        case IssueReader::Png:
            static_cast<void>(packer::ReadPng(file, error));
            break;
        case IssueReader::Font:
            static_cast<void>(packer::ParseFont(source, diagnostics));
            break;
        case IssueReader::Titles:
            static_cast<void>(packer::ParseTitles(source, diagnostics));
            break;
        case IssueReader::Palettes:
            static_cast<void>(packer::ParsePalettes(source, diagnostics));
            break;
        case IssueReader::Article:
            static_cast<void>(packer::ConvertArticle(source, diagnostics));
            break;
        case IssueReader::Music:
            ComposeAndLoad(source.text);
            break;
        case IssueReader::Masthead:
            static_cast<void>(packer::ParseMasthead(source, diagnostics));
            break;
        case IssueReader::PackedIssue:
            static_cast<void>(packer::ReadPackedFile(file, "fuzzed.issue", diagnostics));
            break;
        case IssueReader::Count:
            break;
    }
    for (const packer::Diagnostic& diagnostic : diagnostics.All()) {
        static_cast<void>(packer::Format(diagnostic));
    }
    return 0;
}
