#pragma once

// The web backend: the reader in a page. The screen goes to a canvas, scaled by the page; the
// frames follow the browser's animation frames through the frame gate, 60 a second whatever
// the display's rate; the keys come from the page's key events by KeyboardEvent.code; the
// music goes out through WebAudio, which pulls it from the module player. Every wait of the
// reader sleeps in the browser's event loop, so the page stays alive and, once the reader
// waits for a key, entirely at rest. MakeWindowBackend (window_backend.h) makes it.
//
// The calls below are the page's way back in; the JavaScript layer makes them from its event
// handlers while the reader sleeps.

#include <cstdint>

namespace platform {
class ModulePlayer;
}

namespace platform::web {

// mag_web_key_down's `modifiers`: Alt held; Ctrl, Alt or Meta held.
inline constexpr int kAltHeld = 1;
inline constexpr int kShortcutHeld = 2;
// Its result: cancel the browser's own action; the key went to the reader; toggle fullscreen.
inline constexpr int kKeepFromPage = 1;
inline constexpr int kToReader = 2;
inline constexpr int kFullscreen = 4;

}  // namespace platform::web

extern "C" {

// A key went down; its KeyboardEvent.code is in the buffer given to mag_web_open.
int mag_web_key_down(void* backend, int modifiers);

// Fills `interleaved` with `frames` stereo frames of the music at 48 kHz.
void mag_web_render_sound(platform::ModulePlayer* player, std::int16_t* interleaved, int frames);

// The music's MasterVolume, 0 to 64, for the page's tests.
int mag_web_master_volume(void* backend);
}
