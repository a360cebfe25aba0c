#include "reader/end_sequence.h"

#include <string_view>

#include "issue/issue.h"
#include "platform/platform.h"
#include "screen/palette.h"
#include "screen/picture.h"
#include "screen/screen.h"

namespace reader {
namespace {

// After the issue's farewell line (issue::Farewell).
constexpr std::string_view kAfterFarewell = "\r\n\n";
constexpr int kFramesPerVolumeStep = 3;
constexpr int kExitSuccess = 0;

}  // namespace

void EndSequence()
{
    platform::ScreenDescription end;
    end.kind = platform::ScreenDescription::Kind::End;
    platform::DescribeScreen(end);
    screen::FadePalette(screen::MenuPalette(), screen::VeilPalette());
    screen::DecodePicture(issue::EndPicture());
    screen::FadePalette(screen::VeilPalette(), screen::EndPalette());
    // Each step is one 16-bit store, which the player's tick reads without a lock.
    std::atomic<std::uint16_t>& volume = platform::MasterVolume();
    while (volume.load() > 0) {
        for (int frame = 0; frame < kFramesPerVolumeStep; ++frame) {
            screen::WaitRetrace();
        }
        volume.fetch_sub(1);
    }
    screen::FadePalette(screen::EndPalette(), screen::BlackPalette());
    screen::SetTextMode();
    platform::StopPlayback();
    platform::FreeModule();
    platform::Print(issue::Farewell());
    platform::Print(kAfterFarewell);
    platform::ExitProgram(kExitSuccess);
}

}  // namespace reader
