#pragma once

// The module player as the reader's machine has it: the music library's engine (src/music/)
// inside what the PC adds around a sound card. The patterns and the transfer buffer that carries
// the samples to the card come out of DOS's conventional memory, and MasterVolume is the one
// thing the sound device's thread shares with the reader's. platform.h's module calls come
// here; the backends pull the sound with Render.

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>

#include "music/load_result.h"
#include "platform/pc/dos_memory.h"

namespace music {
class Engine;
}

namespace platform {

class ModulePlayer {
public:
    explicit ModulePlayer(DosMemory& memory);
    ~ModulePlayer();
    ModulePlayer(const ModulePlayer&) = delete;
    ModulePlayer& operator=(const ModulePlayer&) = delete;

    void InitCard();
    void ResetSong();
    // Reads the file relative to the current directory, its DOS name in any case.
    music::LoadResult LoadModule(const char* name);
    // The same, from the file's bytes.
    music::LoadResult LoadModuleBytes(std::span<const std::uint8_t> file);
    void StartPlayback();
    void StopPlayback();
    void FreeModule();
    std::atomic<std::uint16_t>& MasterVolume();

    // Fills `interleaved` (left, right, left, ...) with 16-bit stereo at music::kOutputHz,
    // running the song's ticks as they fall due; silence unless playback is started.
    void Render(std::span<std::int16_t> interleaved);

private:
    DosMemory& memory_;
    std::unique_ptr<music::Engine> engine_;
    std::atomic<std::uint16_t> master_volume_{64};
    std::uint32_t pattern_bytes_ = 0;  // taken from DOS while a module is loaded
    bool playing_ = false;
};

}  // namespace platform
