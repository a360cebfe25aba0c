#pragma once

// What the page's own JavaScript (web_platform.js) does for the web backend: the canvas, the
// browser's clock and animation frames, the key listeners and WebAudio. Three calls sleep: the
// wasm stack is put aside (ASYNCIFY) and the browser runs on until they return, so a wait of
// the reader never blocks the page.

#include <cstdint>

namespace platform {
class ModulePlayer;
}

extern "C" {

// Listens to the page's keys from now on, reporting each to mag_web_key_down with `backend`
// after writing its KeyboardEvent.code into `code` (at most `code_bytes`, zero-terminated).
// False when the page has no canvas for the screen.
bool mag_web_open(void* backend, char* code, int code_bytes);

// Shows `width` x `height` pixels of four bytes (red, green, blue, alpha) on the canvas.
void mag_web_present(const std::uint8_t* rgba, int width, int height);

// Places the screen at `x`, `y`, `width` x `height` device pixels of the free area, drawn on
// the canvas with each pixel repeated `prescale_x` x `prescale_y` times and filtered from there
// to the rectangle. Called when the mode or the free area changes.
void mag_web_place(int x, int y, int width, int height, int prescale_x, int prescale_y);

// The browser's clock (performance.now), in milliseconds.
double mag_web_now_ms();

// Sleeps until the browser's next animation frame and returns its timestamp, on the same
// clock. Keys arrive meanwhile.
double mag_web_next_animation_frame();

// A frame of the reader begins: the frame wait returns.
void mag_web_frame_begins();

// Sleeps until a key has gone to the reader, or `timeout_ms` have passed when that is not -1.
// `goes_on` is 1 where the sleep goes on with the reader's last wait for a key, which ended
// without one; the page counts the reader's waits for its tests.
void mag_web_wait_key(int timeout_ms, int goes_on);

// Sleeps until the page has put the file `name` into the current folder of the program's
// files, and returns 1; or returns 0 once `timeout_ms` have passed first, when that is not -1.
// The music comes after the program, behind the prompt. Keys arrive meanwhile.
int mag_web_await_file(const char* name, int timeout_ms);

// Starts the line output: the page mixes `block_frames` at a time through mag_web_render_sound
// into `buffer` (stereo, 16 bits), keeping `blocks_ahead` blocks queued for the audio thread.
void mag_web_start_sound(platform::ModulePlayer* player, std::int16_t* buffer, int block_frames,
                         int blocks_ahead);

// Stops it; the player is not called again.
void mag_web_stop_sound();

// Encodes `width` x `height` RGBA pixels as a PNG file at `path`; false if that fails.
bool mag_web_save_png(const std::uint8_t* rgba, int width, int height, const char* path);

// Hands the file at `path` to the person at the page, as a download.
void mag_web_offer_file(const char* path);

// The screen shows from now on what is described: `kind` 0 for the menu, 1 for an article, 2
// for the end; the selected or open article's `title` and number, from 0; in an article the
// page shown, from 1, of `pages`; on the menu `title_count` rectangles of the mode's pixels,
// four ints each (x, y, width, height), where the titles stand, with the titles' `texts`, and
// `heading_count` rectangles and `headings` of the headings between them; in an article the
// page's `lines`. Texts are UTF-8, each ended by a line feed.
void mag_web_describe(int kind, const char* title, int article, int page, int pages,
                      const int* title_rects, int title_count, const char* texts,
                      const int* heading_rects, int heading_count, const char* headings,
                      const char* lines);

// Whether the page walks the reader to a place under the veil: its frames then begin at once.
int mag_web_hurried(void);

// Queues the key with KeyboardEvent.code `code` as an on-screen key's press; the page hands
// the queue to the reader after the call that queued it has returned.
void mag_web_press(const char* code);

// The run has ended: keys go back to the browser and nothing more is scheduled.
void mag_web_close(int exit_code);
}
