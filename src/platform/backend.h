#pragma once

// What a backend does for the platform layer: present the display, wait for frames and keys,
// play the sound, and close the run. There are two: sdl/ (a window with sound) and headless/
// (a virtual frame clock, scripted keys, screenshots, a trace and a WAV file).
//
// A backend that sees the window closed, Ctrl+C or SIGTERM calls platform::Quit; one that runs
// out of scripted keys calls platform::Quit with its own code.

#include <cstdint>
#include <memory>

#include "platform/display.h"
#include "platform/key_buffer.h"

namespace music {
class ModulePlayer;
}

namespace platform {

class Backend {
public:
    virtual ~Backend() = default;

    // Presents `display` as the frame now ending shows it, and returns at the start of the next
    // frame; keys that arrive meanwhile go into `keys`.
    virtual void WaitFrame(const Display& display, KeyBuffer& keys) = 0;

    // Called when the reader waits for a key and the buffer is empty: presents `display` if it
    // changed, then sleeps until key events arrive and puts them into `keys`. May return with
    // the buffer still empty (the platform layer then calls again).
    virtual void WaitForKeys(const Display& display, KeyBuffer& keys) = 0;

    // The reader has taken `scan_code` out of the key buffer.
    virtual void KeyRead(std::uint8_t scan_code) { static_cast<void>(scan_code); }

    // Switches the card's line output on: from now on the backend pulls sound from `player`.
    virtual void StartSound(music::ModulePlayer& player) = 0;
    // Switches it off; returns once the player is no longer called.
    virtual void StopSound() = 0;

    // The run ends with `exit_code` and the display as it stands: last screenshots, files
    // closed, and after a start-up failure (code 1) the message kept on screen until a key.
    virtual void Finish(const Display& display, int exit_code) = 0;
};

// Makes `backend` the one the platform layer uses from now on, for the rest of the run. Called by
// StartPlatform with the backend the command line asks for, and by tests with one of their own.
void InstallBackend(std::unique_ptr<Backend> backend);

// Ends the run at once and cleanly from anywhere: stops the music, frees the module, lets the
// backend finish and exits with `exit_code`. Does not return.
[[noreturn]] void Quit(int exit_code);

}  // namespace platform
