#pragma once

// The module player: a MOD player for a sound card with its own sample memory, here a card in
// software. It owns no device, clock or thread: the caller pulls stereo samples with Render,
// and the song's ticks fall due inside it, counted in output samples.
//
// Its parts, each in its own header here: module.h reads the file into the loaded module and
// the card's sample memory (sample_memory.h); replayer.h works the song tick by tick by
// ProTracker 2's rules (with periods.h, ProTracker's period table) and writes the voice
// registers of card.h, the card with its 20 voices and mixer; tick_clock.h counts the ticks in
// output frames; engine.h puts them together for this class and for the tools. This class adds
// what the reader's machine adds: the DOS memory the patterns take, and MasterVolume, the one
// thing the sound device's thread shares with the reader's.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "platform/dos_memory.h"

namespace music {

inline constexpr int kOutputHz = 48'000;

// LoadModule's results. 1 and 3 are the codes the reader tells apart; the others all mean a
// file that cannot be played.
enum class LoadResult : int {
    kOk = 0,
    kCannotOpen = 1,
    kNoMemory = 3,
    kDamaged = 4,
    kCardFull = 5,
};

class Engine;

class ModulePlayer {
public:
    explicit ModulePlayer(platform::DosMemory& memory);
    ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    void SetBasePort(std::uint16_t port);
    void InitCard();
    void ResetSong();
    // Reads the file relative to the current directory.
    LoadResult LoadModule(const char* name);
    // The same, from the file's bytes.
    LoadResult LoadModuleBytes(std::span<const std::uint8_t> file);
    void StartPlayback();
    void StopPlayback();
    void FreeModule();
    std::atomic<std::uint16_t>& MasterVolume();

    // Fills `interleaved` (left, right, left, ...) with 16-bit stereo at kOutputHz, running the
    // song's ticks as they fall due; silence unless playback is started.
    void Render(std::span<std::int16_t> interleaved);

private:
    platform::DosMemory& memory_;
    std::unique_ptr<Engine> engine_;
    std::atomic<std::uint16_t> master_volume_{64};
    std::uint32_t pattern_bytes_ = 0;  // taken from DOS while a module is loaded
    std::uint16_t base_port_ = 0;
    bool playing_ = false;
};

}  // namespace music
