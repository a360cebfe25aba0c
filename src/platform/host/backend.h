#pragma once

// What a backend does for the platform layer: present the display, wait for frames and keys,
// play the sound, and close the run. There are three: sdl/ (a window with sound), web/ (the
// page's canvas with WebAudio) and headless/ (a virtual frame clock, scripted keys,
// screenshots, a trace and a WAV file).
//
// A backend never calls up into the platform layer: what it needs is handed to it when it is
// made (the volume word) or with each call (the display, the key buffer, the player), and a
// wait that sees the run end (the window closed, Ctrl+C, SIGTERM or SIGHUP, the keys run out)
// says so in what it returns; the platform layer then ends the run.

#include <cstdint>
#include <optional>

#include "platform/pc/display.h"
#include "platform/pc/key_buffer.h"
#include "platform/pc/screen_description.h"

namespace platform {

class ModulePlayer;

class Backend {
public:
    virtual ~Backend() = default;

    // Presents `display` as the frame now ending shows it, and returns at the start of the next
    // frame; keys that arrive meanwhile go into `keys`. Returns an exit code when the run is to
    // end at once instead.
    [[nodiscard]] virtual std::optional<int> WaitFrame(const Display& display, KeyBuffer& keys) = 0;

    // Called when the reader waits for a key and the buffer is empty: presents `display` if it
    // changed, then sleeps until key events arrive and puts them into `keys`. May return with
    // the buffer still empty (the platform layer then calls again). Returns an exit code when
    // the run is to end at once instead.
    [[nodiscard]] virtual std::optional<int> WaitForKeys(const Display& display,
                                                         KeyBuffer& keys) = 0;

    // The reader is about to open the file `name` of the current folder, `display` as it
    // stands. A backend whose files come late (the page fetches the music behind the prompt)
    // presents the display and returns once the file is there, as a slow disk would; keys that
    // arrive meanwhile go into `keys`.
    virtual void AwaitFile(const Display& display, KeyBuffer& keys, const char* name)
    {
        static_cast<void>(display);
        static_cast<void>(keys);
        static_cast<void>(name);
    }

    // The reader has taken `scan_code` out of the key buffer.
    virtual void KeyRead(std::uint8_t scan_code) { static_cast<void>(scan_code); }

    // Ends a WaitForKeys that is waiting, or the next one, without a key. Called from another
    // thread (a live preview's watch of the issue folder).
    virtual void Wake() {}

    // The reader says what the screen shows from now on (platform.h's DescribeScreen); valid
    // only during the call. Only the page makes use of it.
    virtual void DescribeScreen(const ScreenDescription& description)
    {
        static_cast<void>(description);
    }

    // Switches the card's line output on: from now on the backend pulls sound from `player`.
    virtual void StartSound(ModulePlayer& player) = 0;
    // Switches it off; returns once the player is no longer called.
    virtual void StopSound() = 0;

    // The run ends with `exit_code` and the display as it stands: last screenshots, files
    // closed, and after a start-up failure (code 1) the message kept on screen until a key.
    virtual void Finish(const Display& display, int exit_code) = 0;

    // Asked after Finish: false when an output of the backend's (a trace, a screenshot, the WAV
    // file) could not be written, which was said on standard error as it happened; the run
    // then ends with exit code 4.
    [[nodiscard]] virtual bool OutputsWritten() const { return true; }
};

// A backend for the screens alone, as the preview and the tests drive them: frames pass at once,
// no sound is played, and nothing is left to close. What a key wait does is each one's own.
class ScreensOnlyBackend : public Backend {
public:
    std::optional<int> WaitFrame(const Display& display, KeyBuffer& keys) override
    {
        static_cast<void>(display);
        static_cast<void>(keys);
        return std::nullopt;
    }
    void StartSound(ModulePlayer& player) override { static_cast<void>(player); }
    void StopSound() override {}
    void Finish(const Display& display, int exit_code) override
    {
        static_cast<void>(display);
        static_cast<void>(exit_code);
    }
};

}  // namespace platform
