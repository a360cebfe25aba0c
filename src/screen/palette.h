#pragma once

// Palettes and fades. Every change of screen is a palette fade: a screen is drawn while all 16
// colours show the veil's dark blue, and the palette then moves one unit per component per
// display frame toward the screen's own colours. A page turn fades only entries 12 and 13, the
// colours that article text takes on the text panel.
//
// A Palette is 16 entries of red, green and blue, 0 to 63 each, 48 bytes; a fade changes the
// palette it starts from in place. The six palettes of the issue live here for the whole run.

#include <cstddef>
#include <cstdint>

#include "issue/issue.h"

namespace screen {

using issue::Palette;

// Red, green and blue of entries 12 and 13, the colours article text takes on the panel, as
// components kTextComponentsFirst to kTextComponentsEnd - 1 of a palette; entries 4 and 5, the
// panel's own colours, lie kTextToPanel components below them.
inline constexpr std::size_t kTextComponentsFirst = 36;
inline constexpr std::size_t kTextComponentsEnd = 42;
inline constexpr std::size_t kTextToPanel = 24;
// A page turn brings the text back to full intensity one unit a frame, in this many frames.
inline constexpr int kTextFadeInFrames = 60;
inline constexpr std::uint8_t kFullIntensity = 63;

Palette& WorkPalette();
Palette& MenuPalette();
Palette& ArticlePalette();
Palette& VeilPalette();
Palette& BlackPalette();
Palette& EndPalette();

// From now on colour index i shows entry i of `palette`, all 16 together.
void SetPalette(const Palette& palette);

// Returns at the start of the next display frame.
void WaitRetrace();

// One frame's step of a fade: every component of `current` one unit toward `target`.
void StepToward(Palette& current, const Palette& target);

// 64 steps, each followed by a frame wait and SetPalette; `current` ends equal to `target`.
void FadePalette(Palette& current, const Palette& target);

// Entries 12 and 13 of MenuPalette to entries 4 and 5 of ArticlePalette, in 64 frames: the text
// on the panel fades into the panel.
void FadeTextOut();

// Entries 12 and 13 of MenuPalette toward full white, in 60 frames.
void FadeTextIn();

}  // namespace screen
