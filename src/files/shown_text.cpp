#include "files/shown_text.h"

#include <cstdio>

namespace files {
namespace {

// The length of the UTF-8 sequence that begins `text` at `at`, or 0 when there is none: an
// overlong form, a surrogate or a code point past U+10FFFF is no UTF-8 either.
std::size_t SequenceLength(std::string_view text, std::size_t at)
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

std::string Escaped(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte >= 0x20 && byte < 0x7F) {
            out += static_cast<char>(byte);
            ++at;
        } else if (const std::size_t length = byte >= 0x80 ? SequenceLength(text, at) : 0) {
            out.append(text.substr(at, length));
            at += length;
        } else {
            AppendHex(out, byte);
            ++at;
        }
    }
    return out;
}

std::string Shown(std::string_view text)
{
    if (text.size() <= kMostShownBytes) {
        return Escaped(text);
    }
    std::size_t cut = kMostShownBytes;
    // Back to the first byte of the character the cut would split.
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) {
        --cut;
    }
    return Escaped(text.substr(0, cut)) + "... (" + std::to_string(text.size()) + " bytes)";
}

}  // namespace files
