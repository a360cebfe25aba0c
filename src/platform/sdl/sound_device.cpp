#include "platform/sdl/sound_device.h"

#include <SDL.h>

#include <span>

#include "music/output_rate.h"
#include "platform/pc/module_player.h"
#include "platform/sdl/quiet_standard_error.h"

namespace platform::sdl {
namespace {

// 512 frames are 10.7 ms at 48 kHz: short enough that a fade of the music follows the
// volume's steps closely, long enough not to underrun on a busy machine.
constexpr Uint16 kBufferFrames = 512;
constexpr Uint8 kChannels = 2;

void Pull(void* player, Uint8* stream, int bytes)
{
    static_cast<platform::ModulePlayer*>(player)->Render(
        std::span(reinterpret_cast<std::int16_t*>(stream),
                  static_cast<std::size_t>(bytes) / sizeof(std::int16_t)));
}

}  // namespace

bool SoundDevice::Open(platform::ModulePlayer& player, std::string& error)
{
    const QuietStandardError quiet;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return false;
    }
    audio_up_ = true;
    SDL_AudioSpec wanted{};
    wanted.freq = music::kOutputHz;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kChannels;
    wanted.samples = kBufferFrames;
    wanted.callback = Pull;
    wanted.userdata = &player;
    // No changes allowed: should the device differ, SDL converts behind the callback.
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, nullptr, 0);
    if (device_ == 0) {
        error = SDL_GetError();
        Close();
        return false;
    }
    SDL_PauseAudioDevice(device_, 0);
    return true;
}

void SoundDevice::Close()
{
    if (device_ != 0) {
        // Waits for a callback that is running.
        SDL_CloseAudioDevice(device_);
        device_ = 0;
    }
    if (audio_up_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        audio_up_ = false;
    }
}

}  // namespace platform::sdl
