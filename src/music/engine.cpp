/*
 * Runs a song against a count of output frames. frames_to_tick_ holds how many frames are still to
 * play before the next replayer tick, and Render and Step share it, so either can take over where
 * the other stopped. Loading empties the engine first, then fills the module and sample memory and
 * rewinds the song.
 */
#include "music/engine.h"

#include <algorithm>

namespace music {

std::uint16_t LoadedMasterVolume(int channels)
{
    switch (channels) {
        case 6:
            return 48;
        case 8:
            return 32;
        default:
            return 64;
    }
}

// card_ and replayer_ are handed members declared before them in the class, so that order matters.
Engine::Engine() : card_(memory_), replayer_(module_, card_)
{
    InitCard();
    ResetSong();
}

void Engine::InitCard()
{
    card_.Reset();
    PlaceChannels();
}

void Engine::ResetSong()
{
    replayer_.Reset();
    clock_.Reset();
    // Zero makes the next Render run a tick before it mixes a frame.
    frames_to_tick_ = 0;
}

LoadResult Engine::Load(std::span<const std::uint8_t> file, const ModuleLayout& layout)
{
    Unload();
    const LoadResult result = ReadModule(file, layout, module_, memory_);
    loaded_ = result == LoadResult::Ok;
    ResetSong();
    return result;
}

LoadResult Engine::Load(std::span<const std::uint8_t> file)
{
    const auto layout = ReadLayout(file);
    if (!layout) {
        Unload();
        return LoadResult::Damaged;
    }
    return Load(file, *layout);
}

void Engine::Unload()
{
    loaded_ = false;
    module_ = Module{};
    memory_.Clear();
    InitCard();
    ResetSong();
}

void Engine::SetSeparation(int percent)
{
    separation_percent_ = std::clamp(percent, 0, 100);
    PlaceChannels();
}

void Engine::PlaceChannels()
{
    const int middle = Card::kPanRange / 2;
    const int offset = middle * separation_percent_ / 100;
    for (int voice = 0; voice < kVoices; ++voice) {
        // Of each four voices, 0 and 3 go left, 1 and 2 right.
        const bool left = voice % 4 == 0 || voice % 4 == 3;
        card_.SetPan(voice, left ? middle + offset : middle - offset);
    }
}

void Engine::Render(std::span<std::int16_t> interleaved, const std::atomic<std::uint16_t>& master)
{
    const std::size_t frames = interleaved.size() / 2;
    // An odd last sample belongs to no frame: of 5 samples, 2 frames fill four and the fifth is
    // zeroed here.
    if (interleaved.size() % 2 != 0) {
        interleaved.back() = 0;
    }
    if (!loaded_) {
        std::fill_n(interleaved.begin(), 2 * frames, 0);
        return;
    }
    std::size_t done = 0;
    while (done < frames) {
        if (frames_to_tick_ == 0) {
            replayer_.Tick(master.load(std::memory_order_relaxed));
            frames_to_tick_ = clock_.NextTickFrames(replayer_.TickTempo());
        }
        // A run never passes the next tick, so the subtraction below cannot wrap. With 700 frames
        // to the tick and 500 left in the buffer, at least 200 wait for the next call.
        const std::size_t run = std::min<std::size_t>(
            {frames_to_tick_, frames - done, std::size_t{Card::kMaxMixFrames}});
        card_.Mix(interleaved.subspan(2 * done, 2 * run));
        done += run;
        frames_to_tick_ -= static_cast<std::uint32_t>(run);
    }
}

void Engine::Step(std::uint16_t master_volume)
{
    // Right after ResetSong the count is zero, so the first Step goes straight to the tick.
    card_.Advance(frames_to_tick_);
    replayer_.Tick(master_volume);
    frames_to_tick_ = clock_.NextTickFrames(replayer_.TickTempo());
}

}  // namespace music
