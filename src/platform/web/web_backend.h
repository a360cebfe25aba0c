#pragma once

// The web backend: the reader in a page. The screen goes to a canvas placed and scaled by the
// rule the window uses too (picture_fit.h) in the page's free area; the frames follow the
// browser's animation frames through the frame gate, 60 a second whatever the display's rate;
// the keys come from the page's key events by KeyboardEvent.code and repeat by the PC's rule
// while held; the music is mixed from the module player as the audio thread asks for it. What
// the reader says its screen shows goes to the page for the canvas's label and the key line,
// and turns a tap on the picture into keys (screen_taps.h). Every wait of the reader sleeps in
// the browser's event loop, so the page stays alive and, once the reader waits for a key,
// entirely at rest. MakeWindowBackend (window_backend.h) makes it.
//
// The calls below are the page's way back in; the JavaScript layer makes them from its event
// handlers while the reader sleeps.

#include <cstdint>

namespace platform {
class ModulePlayer;
}

extern "C" {

// A key went down; its KeyboardEvent.code is in the buffer given to mag_web_open. `modifiers`
// and the result are page_keys.h's bits.
int mag_web_key_down(void* backend, int modifiers);

// A key went up; its KeyboardEvent.code is in the buffer given to mag_web_open. A key held
// repeats as the PC's BIOS repeats it (keyboard.h) until then. Returns 1 while the reader's
// sleep still has a time to wake at (a key still repeats, or the text mode's cursor blinks), 0
// when it can sleep until the next key.
int mag_web_key_up(void* backend);

// The page lost the keyboard: no key is held any more. Returns 1 while the reader's sleep
// still has a time to wake at (the cursor blinks), 0 when it has none.
int mag_web_keys_released(void* backend);

// The page's free area for the screen is now `width` x `height` device pixels.
void mag_web_resize(void* backend, int width, int height);

// The screenshot button: the screen as a PNG download, while the reader runs.
void mag_web_screenshot(void* backend);

// A tap at `x`, `y` pixels of the mode: queues the keys it stands for (screen_taps.h) with
// mag_web_press. A tap while keys are still waiting in the buffer does nothing, since what it
// points at may move before they are read.
void mag_web_tap(void* backend, int x, int y);

// Fills `interleaved` with `frames` stereo frames of the music at 48 kHz.
void mag_web_render_sound(platform::ModulePlayer* player, std::int16_t* interleaved, int frames);

// The music's MasterVolume, 0 to 64, for the page's tests.
int mag_web_master_volume(void* backend);
}
