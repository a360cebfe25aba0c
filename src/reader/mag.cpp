// The program driver: where the reader begins and ends.
//
// Start-up runs in the 80x25 text mode: it makes room in memory for the music, asks for the
// sound card's base port, has the module player load and start the background module, and
// switches to the 640x480 16-colour mode. The menu and the article viewer then hand over to
// each other through RunScreens (screens.h), one loop over the next screen, so any number of
// visits needs no stack, until Esc on the menu enters the end sequence, which ends the program:
// the end picture fades in out of the veil, the music fades out, the picture fades to black, and
// the farewell line is left in text mode.

#include "reader/mag.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "issue/issue.h"
#include "platform/platform.h"
#include "reader/end_sequence.h"
#include "reader/port_prompt.h"
#include "reader/screens.h"
#include "screen/screen.h"

namespace reader {
namespace {

// A zero-terminated 8.3 name in a 12-byte field, opened relative to the current directory.
constexpr char kModuleFileName[12] = "LANTERN.MOD";
// What the program keeps of conventional memory: 0x4650 paragraphs of 16 bytes, counted from the
// program segment prefix.
constexpr std::uint32_t kProgramBytes = 0x4650 * 16;

// The console's messages, byte for byte: some end with LF CR rather than CR LF, and the two
// prompts end without a line break, so that the cursor waits behind "2x0?".
constexpr std::string_view kResizeRefused = "?RESIZE PSP  ERROR\r\nREADY.\r\n";
// The banner begins with the issue's title line (issue::PromptTitle).
constexpr std::string_view kBannerBefore = "\n";
constexpr std::string_view kBannerAfter =
    "\r\n\nPress the middle number of your GUS baseport,\r\n"
    "or select a free address if you don't own a GUS:\r\n -> 2x0?";
constexpr std::string_view kKeyRefused =
    "\r\nNo NO! Are you stupid or something?\r\nI said a NUMBER.. That's 12345678, those "
    "things.\n\rNow, let's try it again:\r\n -> 2x0?";
constexpr std::string_view kCardInitialised = "\n\rInit OK, Loading MOD-File...\r\n";

struct LoadFailure {
    int code;
    std::string_view message;
};
constexpr LoadFailure kModuleNotFound{1, "MOD-File not Found!\r\n"};
constexpr LoadFailure kNoMemory{3, "Not enough Base-Memory for MOD-File!\n\r"};
constexpr std::string_view kLoadFailed = "Error Loading MOD-File!\n\r";

constexpr int kExitFailure = 1;

std::string_view LoadFailureMessage(int code)
{
    for (const LoadFailure& failure : {kModuleNotFound, kNoMemory}) {
        if (failure.code == code) {
            return failure.message;
        }
    }
    return kLoadFailed;
}

std::uint16_t AskBasePort()
{
    platform::Print(kBannerBefore);
    platform::Print(issue::PromptTitle());
    platform::Print(kBannerAfter);
    for (;;) {
        const std::uint8_t key = platform::WaitKey();
        if (key == platform::kIssueChanged) {
            // Nothing of the issue shows yet but the title line, which stays as printed.
            static_cast<void>(issue::ReadAgain());
            continue;
        }
        if (const auto port = BasePortForKey(key)) {
            return *port;
        }
        platform::Print(kKeyRefused);
    }
}

[[noreturn]] void RunProgram()
{
    platform::SetConsoleFont(issue::Font());
    // What is given back here leaves conventional memory free for the module player.
    if (!platform::ResizeProgramBlock(kProgramBytes)) {
        platform::Print(kResizeRefused);
        platform::ExitProgram(kExitFailure);
    }
    const std::uint16_t port = AskBasePort();
    platform::SetBasePort(port);
    platform::InitCard();
    platform::ResetSong();
    platform::Print(kCardInitialised);
    // The page's program brings only the prompt's part of the issue; the rest comes with its
    // music, and a slow line keeps the reader here until it is in.
    if (const char* rest = issue::RestFile()) {
        platform::AwaitFile(rest);
        if (const std::string error = issue::TakeRest(); !error.empty()) {
            platform::Print(error);
            platform::ExitProgram(kExitFailure);
        }
    }
    // An issue read at run time brings its music; the packed one plays the file beside it.
    const std::span<const std::uint8_t> module = issue::Module();
    if (const int result = module.empty() ? platform::LoadModule(kModuleFileName)
                                          : platform::LoadModuleBytes(module);
        result != 0) {
        platform::Print(LoadFailureMessage(result));
        platform::ExitProgram(kExitFailure);
    }
    platform::StartPlayback();
    screen::SetGraphicsMode();
    // The work palette still holds the veil, so the menu comes up out of a veiled screen.
    RunScreens(NextScreen::Menu, NextScreen::End);
    EndSequence();
}

}  // namespace

void IssueFilesChanged()
{
    platform::PostIssueChanged();
}

int Main(int argc, char** argv)
{
    if (const auto exit_code = platform::StartPlatform(
            argc, argv, {.title = issue::Name(), .about = issue::About()})) {
        return *exit_code;
    }
    RunProgram();
}

}  // namespace reader
