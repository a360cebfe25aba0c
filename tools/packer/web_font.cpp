#include "packer/web_font.h"

#include <algorithm>
#include <array>
#include <bit>
#include <string_view>
#include <utility>

#include "packer/cp437.h"
#include "platform/pc/code_page_437.h"

namespace packer {
namespace {

constexpr int kGlyphs = 256;
constexpr int kCellPixels = 8;
constexpr int kAdvance = kCellPixels * kFontUnitsPerPixel;  // half an em
constexpr int kAscent = kFontUnitsPerEm - kFontDescentPixels * kFontUnitsPerPixel;

// A TrueType file is big-endian throughout.
struct Bytes {
    void U8(unsigned value) { bytes.push_back(static_cast<std::uint8_t>(value)); }
    void U16(unsigned value)
    {
        U8(value >> 8);
        U8(value & 0xFF);
    }
    void I16(int value) { U16(static_cast<std::uint16_t>(static_cast<std::int16_t>(value))); }
    void U32(std::uint32_t value)
    {
        U16(value >> 16);
        U16(value & 0xFFFF);
    }
    void Append(const Bytes& other)
    {
        bytes.insert(bytes.end(), other.bytes.begin(), other.bytes.end());
    }
    void PadToFour()
    {
        while (bytes.size() % 4 != 0) {
            U8(0);
        }
    }
    std::size_t Size() const { return bytes.size(); }

    std::vector<std::uint8_t> bytes;
};

// A rectangle of lit pixels: columns x0 to x1 and rows top to bottom, the second of each pair
// one past the last.
struct Rectangle {
    int x0 = 0, x1 = 0, top = 0, bottom = 0;
};

// The glyph's pixels as rectangles: each row's runs, a run carried down while the rows below
// have the same one.
std::vector<Rectangle> Rectangles(std::span<const std::uint8_t, issue::kFontBytes> font, int glyph)
{
    std::vector<Rectangle> done;
    std::vector<Rectangle> open;  // the runs of the row above
    for (int row = 0; row <= issue::kGlyphBytes; ++row) {
        const unsigned bits = row < issue::kGlyphBytes
                                  ? font[static_cast<std::size_t>(glyph * issue::kGlyphBytes + row)]
                                  : 0;
        std::vector<Rectangle> next;
        for (int x = 0; x < kCellPixels;) {
            if ((bits & (0x80u >> x)) == 0) {
                ++x;
                continue;
            }
            const int x0 = x;
            while (x < kCellPixels && (bits & (0x80u >> x)) != 0) {
                ++x;
            }
            const auto above = std::find_if(open.begin(), open.end(), [&](const Rectangle& r) {
                return r.x0 == x0 && r.x1 == x;
            });
            if (above != open.end()) {
                next.push_back({x0, x, above->top, row + 1});
                open.erase(above);
            } else {
                next.push_back({x0, x, row, row + 1});
            }
        }
        done.insert(done.end(), open.begin(), open.end());
        open = std::move(next);
    }
    return done;
}

struct Outline {
    Bytes glyf;  // the glyph's description; empty for a glyph without pixels
    int contours = 0;
    int x_min = 0, y_min = 0, x_max = 0, y_max = 0;
};

int FontY(int row)
{
    return kAscent - row * kFontUnitsPerPixel;
}

// The rectangles as contours of four on-curve points, clockwise as TrueType's outer contours
// go; each coordinate is stored as its difference from the point before, in one byte where it
// fits.
Outline Describe(const std::vector<Rectangle>& rectangles)
{
    Outline outline;
    if (rectangles.empty()) {
        return outline;
    }
    std::vector<std::pair<int, int>> points;
    for (const Rectangle& r : rectangles) {
        const int left = r.x0 * kFontUnitsPerPixel;
        const int right = r.x1 * kFontUnitsPerPixel;
        points.insert(points.end(), {{left, FontY(r.bottom)},
                                     {left, FontY(r.top)},
                                     {right, FontY(r.top)},
                                     {right, FontY(r.bottom)}});
    }
    outline.contours = static_cast<int>(rectangles.size());
    outline.x_min = outline.x_max = points[0].first;
    outline.y_min = outline.y_max = points[0].second;
    for (const auto& [x, y] : points) {
        outline.x_min = std::min(outline.x_min, x);
        outline.x_max = std::max(outline.x_max, x);
        outline.y_min = std::min(outline.y_min, y);
        outline.y_max = std::max(outline.y_max, y);
    }
    constexpr unsigned kOnCurve = 0x01, kXShort = 0x02, kYShort = 0x04, kXSame = 0x10,
                       kYSame = 0x20;
    Bytes flags, xs, ys;
    auto coordinate = [](int delta, unsigned short_flag, unsigned same_flag, Bytes& out) {
        if (delta == 0) {
            return same_flag;
        }
        if (delta >= -255 && delta <= 255) {
            out.U8(static_cast<unsigned>(delta < 0 ? -delta : delta));
            return short_flag | (delta > 0 ? same_flag : 0u);
        }
        out.I16(delta);
        return 0u;
    };
    std::pair<int, int> last{0, 0};
    for (const auto& point : points) {
        flags.U8(kOnCurve | coordinate(point.first - last.first, kXShort, kXSame, xs) |
                 coordinate(point.second - last.second, kYShort, kYSame, ys));
        last = point;
    }
    Bytes& glyf = outline.glyf;
    glyf.I16(outline.contours);
    glyf.I16(outline.x_min);
    glyf.I16(outline.y_min);
    glyf.I16(outline.x_max);
    glyf.I16(outline.y_max);
    for (int c = 0; c < outline.contours; ++c) {
        glyf.U16(static_cast<unsigned>(4 * c + 3));
    }
    glyf.U16(0);  // no instructions: the outlines lie on the pixel grid already
    glyf.Append(flags);
    glyf.Append(xs);
    glyf.Append(ys);
    glyf.PadToFour();
    return outline;
}

// Format 4, the Basic Multilingual Plane's map: runs of characters whose glyphs follow on from
// each other, each one segment, and the closing segment at U+FFFF.
Bytes CharacterMap()
{
    std::vector<std::pair<char32_t, int>> map;
    for (int byte = 1; byte < kGlyphs; ++byte) {
        map.emplace_back(platform::CodePointOf437(static_cast<std::uint8_t>(byte)), byte);
    }
    std::sort(map.begin(), map.end());
    struct Segment {
        unsigned start = 0, end = 0, delta = 0;
    };
    std::vector<Segment> segments;
    for (const auto& [c, glyph] : map) {
        const unsigned delta = static_cast<unsigned>(glyph - static_cast<int>(c)) & 0xFFFF;
        if (!segments.empty() && segments.back().end + 1 == c && segments.back().delta == delta) {
            segments.back().end = c;
        } else {
            segments.push_back({static_cast<unsigned>(c), static_cast<unsigned>(c), delta});
        }
    }
    segments.push_back({0xFFFF, 0xFFFF, 1});
    const auto count = static_cast<unsigned>(segments.size());
    const unsigned search_range = 2 * std::bit_floor(count);
    Bytes cmap;
    cmap.U16(0);  // version
    cmap.U16(1);  // one encoding: Windows, Unicode BMP
    cmap.U16(3);
    cmap.U16(1);
    cmap.U32(12);
    cmap.U16(4);
    cmap.U16(16 + 8 * count);
    cmap.U16(0);  // language
    cmap.U16(2 * count);
    cmap.U16(search_range);
    cmap.U16(static_cast<unsigned>(std::bit_width(count) - 1));
    cmap.U16(2 * count - search_range);
    for (const Segment& s : segments) {
        cmap.U16(s.end);
    }
    cmap.U16(0);
    for (const Segment& s : segments) {
        cmap.U16(s.start);
    }
    for (const Segment& s : segments) {
        cmap.U16(s.delta);
    }
    for (std::size_t s = 0; s < segments.size(); ++s) {
        cmap.U16(0);  // no glyph index array: every segment maps by its delta
    }
    return cmap;
}

// The names a font menu and a style sheet see: family, style, a unique name, the full name, the
// version and the PostScript name, as Windows Unicode (UTF-16, big-endian) strings.
Bytes Names(const std::string& family)
{
    std::string postscript;
    for (const char c : family) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
            postscript += c;
        }
    }
    const std::array<std::string, 6> names = {
        family,
        "Regular",
        family + " Regular",
        family + " Regular",
        "Version 1.0",
        (postscript.empty() ? "IssueFont" : postscript) + "-Regular",
    };
    Bytes records, strings;
    for (std::size_t id = 0; id < names.size(); ++id) {
        const std::size_t offset = strings.Size();
        for (const char c : names[id]) {
            const auto byte = static_cast<unsigned char>(c);
            strings.U16(byte < 0x80 ? byte : '?');
        }
        records.U16(3);
        records.U16(1);
        records.U16(0x0409);  // English (United States)
        records.U16(static_cast<unsigned>(id + 1));
        records.U16(static_cast<unsigned>(strings.Size() - offset));
        records.U16(static_cast<unsigned>(offset));
    }
    Bytes name;
    name.U16(0);
    name.U16(static_cast<unsigned>(names.size()));
    name.U16(static_cast<unsigned>(6 + records.Size()));
    name.Append(records);
    name.Append(strings);
    return name;
}

Bytes Os2(const Outline& bounds)
{
    Bytes os2;
    os2.U16(4);  // version
    os2.I16(kAdvance);
    os2.U16(400);  // regular weight
    os2.U16(5);    // normal width
    os2.U16(0);    // installable, embeddable without restriction
    for (const int value : {kAdvance, kFontUnitsPerEm / 2, 0, 2 * kFontUnitsPerPixel,  // subscript
                            kAdvance, kFontUnitsPerEm / 2, 0, 6 * kFontUnitsPerPixel}) {
        os2.I16(value);
    }
    os2.I16(kFontUnitsPerPixel);                                              // strikeout size
    os2.I16(4 * kFontUnitsPerPixel);                                          // and position
    os2.I16(0);                                                               // no family class
    for (const unsigned panose : {2u, 0u, 5u, 9u, 0u, 0u, 0u, 0u, 0u, 0u}) {  // 9: monospaced
        os2.U8(panose);
    }
    // Basic Latin, Latin-1, Greek, general punctuation; currency, arrows, mathematical
    // operators, technical, box drawing, blocks, geometric shapes, symbols.
    os2.U32((1u << 0) | (1u << 1) | (1u << 7) | (1u << 31));
    os2.U32((1u << (33 - 32)) | (1u << (37 - 32)) | (1u << (38 - 32)) | (1u << (39 - 32)) |
            (1u << (43 - 32)) | (1u << (44 - 32)) | (1u << (45 - 32)) | (1u << (46 - 32)));
    os2.U32(0);
    os2.U32(0);
    for (const char c : std::string_view("NONE")) {
        os2.U8(static_cast<unsigned char>(c));
    }
    os2.U16(0x0040 | 0x0080);  // regular; line spacing from the typographic metrics
    os2.U16(0x0020);           // the first character mapped: the space
    os2.U16(0x266B);           // and the last: the two quavers of byte 0x0E
    os2.I16(kAscent);
    os2.I16(kAscent - kFontUnitsPerEm);
    os2.I16(0);
    os2.U16(static_cast<unsigned>(std::max(kAscent, bounds.y_max)));
    os2.U16(static_cast<unsigned>(std::max(kFontUnitsPerEm - kAscent, -bounds.y_min)));
    os2.U32(1u << 0);                  // the Latin 1 code page
    os2.U32(1u << 31);                 // and code page 437 itself, bit 63 of the set
    os2.I16(7 * kFontUnitsPerPixel);   // x height
    os2.I16(10 * kFontUnitsPerPixel);  // cap height
    os2.U16(0);
    os2.U16(0x20);
    os2.U16(1);
    return os2;
}

std::uint32_t Checksum(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t sum = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4; ++k) {
            word = (word << 8) | (i + k < bytes.size() ? bytes[i + k] : 0u);
        }
        sum += word;
    }
    return sum;
}

}  // namespace

std::vector<std::uint8_t> TrueTypeFont(std::span<const std::uint8_t, issue::kFontBytes> font,
                                       const std::string& family)
{
    Bytes glyf, loca, hmtx;
    Outline bounds;  // of every glyph together
    bool any = false;
    int max_contours = 0;
    for (int glyph = 0; glyph < kGlyphs; ++glyph) {
        Outline outline = Describe(Rectangles(font, glyph));
        loca.U32(static_cast<std::uint32_t>(glyf.Size()));
        glyf.Append(outline.glyf);
        hmtx.U16(kAdvance);
        hmtx.I16(outline.x_min);
        if (outline.contours == 0) {
            continue;
        }
        max_contours = std::max(max_contours, outline.contours);
        if (!any) {
            bounds = std::move(outline);
            any = true;
            continue;
        }
        bounds.x_min = std::min(bounds.x_min, outline.x_min);
        bounds.y_min = std::min(bounds.y_min, outline.y_min);
        bounds.x_max = std::max(bounds.x_max, outline.x_max);
        bounds.y_max = std::max(bounds.y_max, outline.y_max);
    }
    loca.U32(static_cast<std::uint32_t>(glyf.Size()));

    Bytes head;
    head.U32(0x00010000);
    head.U32(0x00010000);  // font revision 1.0
    head.U32(0);           // the checksum adjustment, filled in below
    head.U32(0x5F0F3CF5);
    head.U16(0x000B);  // baseline at y 0, sidebearing at x 0, integer scaling
    head.U16(kFontUnitsPerEm);
    for (int i = 0; i < 4; ++i) {
        head.U32(0);  // created and modified, 1904: the font is the same whatever day it is made
    }
    head.I16(bounds.x_min);
    head.I16(bounds.y_min);
    head.I16(bounds.x_max);
    head.I16(bounds.y_max);
    head.U16(0);  // mac style
    head.U16(8);  // smallest readable size in pixels
    head.I16(2);
    head.I16(1);  // long offsets in loca
    head.I16(0);

    Bytes hhea;
    hhea.U32(0x00010000);
    hhea.I16(kAscent);
    hhea.I16(kAscent - kFontUnitsPerEm);
    hhea.I16(0);
    hhea.U16(kAdvance);
    hhea.I16(bounds.x_min);
    hhea.I16(kAdvance - bounds.x_max);
    hhea.I16(bounds.x_max);
    hhea.I16(1);  // upright caret
    hhea.I16(0);
    hhea.I16(0);
    for (int i = 0; i < 5; ++i) {
        hhea.I16(0);  // reserved, and the metric data format
    }
    hhea.U16(kGlyphs);

    Bytes maxp;
    maxp.U32(0x00010000);
    maxp.U16(kGlyphs);
    maxp.U16(static_cast<unsigned>(4 * max_contours));
    maxp.U16(static_cast<unsigned>(max_contours));
    maxp.U16(0);
    maxp.U16(0);
    maxp.U16(2);  // zones
    for (int i = 0; i < 8; ++i) {
        maxp.U16(0);  // no twilight points, storage, functions, instructions or components
    }

    Bytes post;
    post.U32(0x00030000);  // no glyph names
    post.U32(0);           // upright
    post.I16(-2 * kFontUnitsPerPixel);
    post.I16(kFontUnitsPerPixel);
    post.U32(1);  // monospaced
    for (int i = 0; i < 4; ++i) {
        post.U32(0);
    }

    // The table directory in the order of the tags' bytes, as a font's readers search it.
    const std::array<std::pair<std::string_view, Bytes>, 10> tables = {{
        {"OS/2", Os2(bounds)},
        {"cmap", CharacterMap()},
        {"glyf", glyf},
        {"head", head},
        {"hhea", hhea},
        {"hmtx", hmtx},
        {"loca", loca},
        {"maxp", maxp},
        {"name", Names(family)},
        {"post", post},
    }};
    const auto count = static_cast<unsigned>(tables.size());
    const unsigned search_range = 16 * std::bit_floor(count);
    Bytes file;
    file.U32(0x00010000);
    file.U16(count);
    file.U16(search_range);
    file.U16(static_cast<unsigned>(std::bit_width(count) - 1));
    file.U16(16 * count - search_range);
    std::size_t offset = file.Size() + 16 * tables.size();
    std::size_t head_offset = 0;
    Bytes data;
    for (const auto& [tag, table] : tables) {
        for (const char c : tag) {
            file.U8(static_cast<unsigned char>(c));
        }
        file.U32(Checksum(table.bytes));
        file.U32(static_cast<std::uint32_t>(offset));
        file.U32(static_cast<std::uint32_t>(table.Size()));
        if (tag == "head") {
            head_offset = offset;
        }
        Bytes padded = table;
        padded.PadToFour();
        data.Append(padded);
        offset += padded.Size();
    }
    file.Append(data);
    const std::uint32_t adjustment = 0xB1B0AFBA - Checksum(file.bytes);
    for (std::size_t k = 0; k < 4; ++k) {
        file.bytes[head_offset + 8 + k] = static_cast<std::uint8_t>(adjustment >> (24 - 8 * k));
    }
    return file.bytes;
}

}  // namespace packer
