#pragma once

// The machine under the reader: display, keyboard, DOS services and the module player.
//
// The reader was written for a PC with a VGA, the BIOS, DOS and a sound card driven from the
// timer interrupt. This interface is the narrow part of that machine which reader/ and screen/
// actually use, and nothing else: every call here stands for one service of the original
// machine. A backend (a window with sound, or a headless run for tests) is chosen once at start;
// reader/ and screen/ never know which one runs.
//
// Calls that wait (WaitRetrace, WaitKey) may end the program instead of returning: the window
// was closed, Ctrl+C, SIGTERM or SIGHUP arrived, or a headless run ran out of scripted keys. The
// program then stops its music, frees the module and exits at once, without the end sequence.

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "platform/pc/scan_codes.h"
#include "platform/pc/screen_description.h"
#include "platform/pc/vga.h"

namespace platform {

// What the program is: its title, which the window and the page show ("VOR 3: Ombrelune"), and
// what it reads, for --help ("issue 3 of the disk magazine VOR"). Printable ASCII.
struct ProgramName {
    std::string_view title;
    std::string_view about;
};

// Reads the command line, in UTF-8 (files/utf8_arguments.h), and starts the backend it asks
// for. Called once, by main, before anything else. Returns an exit code when the program is to
// end at once (--help, --version, a bad option), nothing when the reader is to run.
std::optional<int> StartPlatform(int argc, char** argv, const ProgramName& name);

// --- Display -----------------------------------------------------------------------------------

// Switches the display to the 80x25 text mode (memory unused) or to the 640x480 16-colour mode,
// which shows `memory` from now on. Setting the graphics mode clears the planes to colour 0 and
// loads the mode's default DAC colours, as the BIOS mode set does.
void SetVideoMode(VideoMode mode, VideoMemory* memory);

// Loads consecutive DAC registers from `first` on, three components per register, as writes of
// the DAC index port and then the data port do. In the 16-colour mode colour index n is shown
// through DAC register n for n = 0 to 5 and 7, register 20 for 6, registers 56 to 63 for 8 to 15.
void WriteDac(std::uint8_t first, std::span<const DacColour> colours);

// Returns at the start of the next displayed frame: the screen and the colours as they stand
// now are what the frame that ends shows. Frames come 59.94 times a second, kept by the clock
// and not by the monitor; headless, at once. Keys that arrive meanwhile go into the key buffer.
void WaitRetrace();

// --- What the screen shows --------------------------------------------------------------------
// The PC's screen was only looked at; a host can also read it out (a page's label for a screen
// reader) and point into it (a tap on a title). For that the reader says what stands on the
// screen (screen_description.h) whenever that changes; a backend that has no use for it
// ignores it.

// Says what the screen shows from now on: called by the reader as the menu is built and at each
// move of its selection, as an article opens and at each page turn, and as the end begins. The
// description and what it points to are valid only during the call. Draws nothing and waits
// for nothing, so frames and keys go exactly as without it.
void DescribeScreen(const ScreenDescription& description);

// --- Keyboard ----------------------------------------------------------------------------------

// Keys are PC scan codes (set 1, as the BIOS keyboard service gives them), named in
// platform::scan (pc/scan_codes.h). The keypad's 8, 4, 6 and 2 send the cursor keys' codes,
// whatever the state of Num Lock.

// Polls the keyboard until a key is in the buffer, then takes it out and returns its PC scan
// code (set 1). Sleeps on the event source while the buffer is empty; never spins.
std::uint8_t WaitKey();

// --- DOS ---------------------------------------------------------------------------------------

// Prints text on the console: the text screen and, byte for byte, standard output. Control
// bytes act as a teletype's: CR to column 0, LF down a line, anything else a character.
void Print(std::string_view text);

// Resizes the program's memory block to `bytes` of conventional memory; false if DOS refuses.
bool ResizeProgramBlock(std::uint32_t bytes);

// Ends the program with an exit code. Does not return.
[[noreturn]] void ExitProgram(int code);

// Hands the console the 8x16 font of the issue (256 glyphs of 16 row bytes) for the text screen.
void SetConsoleFont(std::span<const std::uint8_t, 4096> font);

// --- Module player -----------------------------------------------------------------------------
// The background music. The player keeps the samples in the sound card's own memory and runs
// from the timer; here the card is software and its timer is the sound device's callback.

// Sets the card's base port (0x210 to 0x270) for all later access; touches nothing else. The
// card in software answers at every port, so any port works.
void SetBasePort(std::uint16_t port);

// Resets the card: 20 active voices, all stopped and silent. Cannot fail.
void InitCard();

// Puts the song at the first order and the first row, with speed 6 and tempo 125.
void ResetSong();

// Returns once the file `name` of the current directory is there: at once but on the page,
// which fetches some files behind the prompt and shows the screen as it stands meanwhile. Keys
// pressed meanwhile are kept.
void AwaitFile(const char* name);

// Loads the module file `name` (relative to the current directory, its DOS name in any case)
// whole: 0 on success, or 1 when the file cannot be opened, 3 when DOS cannot supply the memory,
// another code when it is not a regular file, a read fails, the file is damaged or its samples
// do not fit the card. Opening never blocks. Sets MasterVolume by the channel count.
int LoadModule(const char* name);

// What WaitKey returns, in place of a key, once PostIssueChanged has been called: no key of the
// PC's sends it.
inline constexpr std::uint8_t kIssueChanged = 0xFF;

// Says, from any thread, that the issue's files have changed (a live preview): the wait for a
// key that runs or the next one returns kIssueChanged.
void PostIssueChanged();

// Loads a module that is already in memory (one that came with the issue) as LoadModule loads
// a file's bytes, with the same codes but for 1.
int LoadModuleBytes(std::span<const std::uint8_t> module);

// Starts the music; from now on it plays by itself and repeats for ever.
void StartPlayback();

// Stops the music and every voice; run once, after StartPlayback.
void StopPlayback();

// Gives the module's memory back to DOS.
void FreeModule();

// 0 to 64: every voice sounds at its note volume times this over 64. Read by the player at
// each song tick; the reader lowers it one unit at a time, each step one 16-bit store.
std::atomic<std::uint16_t>& MasterVolume();

}  // namespace platform
