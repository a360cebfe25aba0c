#pragma once

// Picture decoding. A picture is a PCX file of 640x480 pixels with 8 bits a pixel whose values
// are colour indices: a 128-byte header, the pixel data as run-length codes, and a trailer of
// 0x0C and a 768-byte palette. Only the pixel data is read, always as 640x480 from byte 128 on;
// header and trailer are ignored.
//
// A code whose first byte b has bit 7 or bit 6 set is a run: b AND 0x3F pixels of the value in
// the next byte. Any other byte is one pixel of its own value. (The published rule takes only
// 0xC0 to 0xFF as runs; for pictures of 16 colours the two agree.) A pixel shows the low four
// bits of its value. The pixels fill the screen in the order of increasing offset and, within a
// byte column, from bit 7 to bit 0; runs know nothing of rows and may go on into the next one.

#include <cstdint>
#include <span>

namespace screen {

// Paints the picture over the whole screen through WriteMasked, one pixel per write, in the
// current drawing mode (always Replace). Returns right after the last pixel, and reads nothing
// after the code that wrote it. Pixel data that ends before the last pixel leaves the rest of
// the screen as it was.
void DecodePicture(std::span<const std::uint8_t> picture);

}  // namespace screen
