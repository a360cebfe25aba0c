#include "packer/diagnostics.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace packer {
namespace {

// The length of the UTF-8 sequence that begins `text` at `at`, or 0 when there is none: an
// overlong form, a surrogate or a code point past U+10FFFF is no UTF-8 either.
std::size_t SequenceLength(const std::string& text, std::size_t at)
{
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    char32_t code_point = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code_point = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code_point = lead & 0x0F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code_point = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > text.size()) {
        return 0;
    }
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(i) & 0xC0) != 0x80) {
            return 0;
        }
        code_point = code_point << 6 | (byte(i) & 0x3F);
    }
    constexpr char32_t kSmallest[] = {0, 0, 0x80, 0x800, 0x10000};
    const bool surrogate = code_point >= 0xD800 && code_point <= 0xDFFF;
    // C1 controls (U+0080 to U+009F) are escaped too: some terminals act on them as on ESC.
    const bool c1 = code_point >= 0x80 && code_point <= 0x9F;
    if (code_point < kSmallest[length] || code_point > 0x10FFFF || surrogate || c1) {
        return 0;
    }
    return length;
}

void AppendHex(std::string& out, unsigned char byte)
{
    char hex[5];
    std::snprintf(hex, sizeof hex, "\\x%02x", byte);
    out += hex;
}

}  // namespace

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
    if (shown < kShownPerFile) {
        ++shown;
        all_.push_back(std::move(diagnostic));
        return;
    }
    Unshown& unshown = unshown_[diagnostic.file];
    ++(diagnostic.severity == Severity::Error ? unshown.errors : unshown.warnings);
}

bool Diagnostics::HasErrors() const
{
    return std::any_of(all_.begin(), all_.end(),
                       [](const Diagnostic& d) { return d.severity == Severity::Error; }) ||
           std::any_of(unshown_.begin(), unshown_.end(),
                       [](const auto& file) { return file.second.errors > 0; });
}

std::vector<Diagnostic> Diagnostics::All() const
{
    std::vector<Diagnostic> all = all_;
    for (const auto& [file, unshown] : unshown_) {
        const int more = unshown.errors + unshown.warnings;
        all.push_back({file, 0, 0, unshown.errors > 0 ? Severity::Error : Severity::Warning,
                       std::to_string(more) + (more == 1 ? " more problem" : " more problems") +
                           " of this file not shown"});
    }
    return all;
}

std::string Escaped(const std::string& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++at;
        } else if (const std::size_t length = byte >= 0x80 ? SequenceLength(text, at) : 0) {
            out.append(text, at, length);
            at += length;
        } else {
            AppendHex(out, byte);
            ++at;
        }
    }
    return out;
}

std::string Format(const Diagnostic& diagnostic, const std::filesystem::path& folder)
{
    std::string text = Escaped((folder / diagnostic.file).lexically_normal().string());
    if (diagnostic.line > 0) {
        text.append(1, ':').append(std::to_string(diagnostic.line));
        if (diagnostic.column > 0) {
            text.append(1, ':').append(std::to_string(diagnostic.column));
        }
    }
    text.append(diagnostic.severity == Severity::Error ? ": error: " : ": warning: ");
    return text.append(Escaped(diagnostic.message));
}

}  // namespace packer
