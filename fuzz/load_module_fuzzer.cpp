// Loading a module against any bytes: the load must neither crash nor read past the file, and a
// module it accepts must play without fault, its sound mixed for a while and its replay stepped
// tick by tick.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "music/engine.h"

namespace {

constexpr int kSteppedTicks = 400;
constexpr std::size_t kRenderedFrames = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Kept from input to input, as the reader keeps its player: every load starts afresh.
    static music::Engine engine;
    static std::vector<std::int16_t> sound(2 * kRenderedFrames);
    static const std::atomic<std::uint16_t> master_volume{64};

    const std::span<const std::uint8_t> file(data, size);
    if (engine.Load(file) != music::LoadResult::Ok) {
        return 0;
    }
    engine.Render(sound, master_volume);
    engine.ResetSong();
    for (int tick = 0; tick < kSteppedTicks; ++tick) {
        engine.Step(64);
    }
    return 0;
}
