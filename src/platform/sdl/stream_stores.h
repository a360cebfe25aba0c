#pragma once

// Stores that go to memory past the processor's cache, for pixels that the display server reads
// next and this process never reads again. A plain store first fetches its line, which the
// server's reading of the last frame has taken out of our cache, so a frame of a fade would be
// read in as well as written; streamed in whole 16-byte units, a line a row at a time, it is
// only written. The painters build a run of pixels in the cache and stream it out.

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace platform::sdl {

// The unit of a streamed store, and the alignment it needs.
constexpr std::size_t kStreamBytes = 16;

#if defined(__SSE2__) && defined(__x86_64__)
constexpr bool kCanStream = true;

// Copies `bytes`, a multiple of kStreamBytes, to `to`, which is aligned to kStreamBytes.
inline void StreamUnits(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes)
{
#pragma GCC unroll 4
    for (std::size_t n = 0; n < bytes; n += kStreamBytes) {
        _mm_stream_si128(reinterpret_cast<__m128i*>(to + n),
                         _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + n)));
    }
}

// The streamed stores reach memory before anyone is told of them.
inline void FinishStreaming()
{
    _mm_sfence();
}
#else
constexpr bool kCanStream = false;

inline void StreamUnits(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes)
{
    std::memcpy(to, from, bytes);
}

inline void FinishStreaming() {}
#endif

// Copies `bytes` to `to` wherever it lies: the whole units between through the stream, the
// bytes before and after them through the cache.
inline void StreamBytes(std::uint8_t* to, const std::uint8_t* from, std::size_t bytes)
{
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(to) % kStreamBytes;
    const std::size_t head = misalignment == 0 ? 0 : kStreamBytes - misalignment;
    if (!kCanStream || bytes < head + kStreamBytes) {
        std::memcpy(to, from, bytes);
        return;
    }
    std::memcpy(to, from, head);
    const std::size_t body = (bytes - head) / kStreamBytes * kStreamBytes;
    StreamUnits(to + head, from + head, body);
    std::memcpy(to + head + body, from + head + body, bytes - head - body);
}

}  // namespace platform::sdl
