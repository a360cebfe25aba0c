#pragma once

// The sound device: the card's line output. The device's callback, on SDL's audio thread,
// pulls the music from the module player; nothing else crosses threads.

#include <cstdint>
#include <string>

namespace platform {
class ModulePlayer;
}

namespace platform::sdl {

class SoundDevice {
public:
    SoundDevice() = default;
    ~SoundDevice() { Close(); }
    SoundDevice(const SoundDevice&) = delete;
    SoundDevice& operator=(const SoundDevice&) = delete;

    // Opens the device at 48,000 Hz, 16-bit stereo, and starts pulling from `player`; false,
    // with SDL's reason in `error`, when there is no device.
    bool Open(platform::ModulePlayer& player, std::string& error);
    // Returns once the callback has run for the last time.
    void Close();

private:
    std::uint32_t device_ = 0;
    bool audio_up_ = false;
};

}  // namespace platform::sdl
