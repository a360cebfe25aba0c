#pragma once

// The music library's moving parts, as the timer interrupt drives them: the card with its
// sample memory, the loaded module and the replayer. Render runs the song's ticks as they
// fall due, counted in output frames, and mixes between them. The reader's ModulePlayer and
// the tools share this; neither DOS memory nor threads are its business.

#include <atomic>
#include <cstdint>
#include <span>

#include "music/card.h"
#include "music/module.h"
#include "music/replayer.h"
#include "music/sample_memory.h"
#include "music/tick_clock.h"

namespace music {

// Channels placed left and right as players of the card place them: L R R L, and again.
inline constexpr int kDefaultSeparationPercent = 50;

// The master volume a module is loaded at, by its channel count: 4 at 64, 6 at 48, 8 at 32.
std::uint16_t LoadedMasterVolume(int channels);

class Engine {
public:
    Engine();
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Every voice stopped and silent.
    void InitCard();
    // The song back to its start: first order and row, speed 6, tempo 125.
    void ResetSong();
    // Reads `file`, laid out as ReadLayout found, and puts the song at its start. On failure
    // nothing is loaded.
    LoadResult Load(std::span<const std::uint8_t> file, const ModuleLayout& layout);
    // ReadLayout and Load in one; Damaged when the layout is refused.
    LoadResult Load(std::span<const std::uint8_t> file);
    void Unload();

    // 100 puts each channel wholly on its side, 0 both sides in the middle.
    void SetSeparation(int percent);

    // Fills `interleaved` with stereo frames, running ticks as they fall due; the master
    // volume is read at every tick. Silence when nothing is loaded.
    void Render(std::span<std::int16_t> interleaved, const std::atomic<std::uint16_t>& master);

    // Plays the frames up to the next tick without a sound, then runs the tick: what the tools
    // and tests step through, seeing each tick as its frames begin.
    void Step(std::uint16_t master_volume);

    const Module& LoadedModule() const { return module_; }
    // The card's sample memory as the voices read it now: EFx rewrites it as it plays.
    const SampleMemory& CardMemory() const { return memory_; }
    // The frames the card's limiter has lowered since the card was last reset.
    std::uint64_t LimitedFrames() const { return card_.LimitedFrames(); }
    const Replayer& Song() const { return replayer_; }

private:
    void PlaceChannels();

    SampleMemory memory_;
    Module module_;
    Card card_;
    Replayer replayer_;
    TickClock clock_;
    std::uint32_t frames_to_tick_ = 0;
    int separation_percent_ = kDefaultSeparationPercent;
    bool loaded_ = false;
};

}  // namespace music
