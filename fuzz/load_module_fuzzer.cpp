// LoadModule against any bytes: the load must neither crash nor read past the file, and a
// module it accepts must play without fault, its replay stepped for a while and its sound
// mixed.

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "platform/dos_memory.h"
#include "platform/music/engine.h"
#include "platform/music/module_player.h"

namespace {

constexpr int kSteppedTicks = 400;
constexpr std::size_t kRenderedFrames = 4096;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Kept from input to input, as the reader keeps its player: every load starts afresh.
    static platform::DosMemory memory = [] {
        platform::DosMemory reader;
        reader.ResizeProgramBlock(288'000);
        return reader;
    }();
    static music::ModulePlayer player(memory);
    static music::Engine engine;
    static std::vector<std::int16_t> sound(2 * kRenderedFrames);

    const std::span<const std::uint8_t> file(data, size);
    if (player.LoadModuleBytes(file) != music::LoadResult::kOk) {
        return 0;
    }
    player.StartPlayback();
    player.Render(sound);
    player.StopPlayback();
    if (engine.Load(file) == music::LoadResult::kOk) {
        for (int tick = 0; tick < kSteppedTicks; ++tick) {
            engine.Step(64);
        }
    }
    return 0;
}
