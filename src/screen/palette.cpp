/*
 * Keeps one changeable copy of the issue's six palettes and moves them in place, one unit per
 * component per frame, loading the result into the DAC. The accessors hand out references to that
 * shared copy, so a fade starts from whatever the last one left there. The fades share one frame
 * order: step the components, wait for the retrace, load the palette.
 */
#include "screen/palette.h"

#include <span>

#include "issue/issue.h"
#include "platform/platform.h"

namespace screen {
namespace {

// Components run from 0 to 63, so the longest way is 63 steps and 64 frames reach any target.
constexpr int kFadeFrames = 64;

struct Palettes {
    Palette work;
    Palette menu;
    Palette article;
    Palette veil;
    Palette black;
    Palette end;
};

Palettes& ThePalettes()
{
    // Filled on the first call; later fades change these copies, not the issue's initial palettes.
    static Palettes palettes = [] {
        const issue::Palettes& initial = issue::InitialPalettes();
        return Palettes{initial.work, initial.menu,  initial.article,
                        initial.veil, initial.black, initial.end};
    }();
    return palettes;
}

std::uint8_t StepComponent(std::uint8_t current, std::uint8_t target)
{
    if (current < target) {
        return static_cast<std::uint8_t>(current + 1);
    }
    if (current > target) {
        return static_cast<std::uint8_t>(current - 1);
    }
    return current;
}

// Loads `count` entries of `palette` from `first_entry` on into the DAC from `first_register` on.
void LoadDac(std::uint8_t first_register, const Palette& palette, std::size_t first_entry,
             std::size_t count)
{
    // Room for 8 colours, so `count` must not exceed 8.
    std::array<platform::DacColour, 8> colours{};
    for (std::size_t i = 0; i < count; ++i) {
        // Three components an entry: entry 8 begins at component 24.
        const std::size_t at = 3 * (first_entry + i);
        colours[i] = {palette[at], palette[at + 1], palette[at + 2]};
    }
    platform::WriteDac(first_register, std::span(colours).first(count));
}

}  // namespace

Palette& WorkPalette()
{
    return ThePalettes().work;
}

Palette& MenuPalette()
{
    return ThePalettes().menu;
}

Palette& ArticlePalette()
{
    return ThePalettes().article;
}

Palette& VeilPalette()
{
    return ThePalettes().veil;
}

Palette& BlackPalette()
{
    return ThePalettes().black;
}

Palette& EndPalette()
{
    return ThePalettes().end;
}

void SetPalette(const Palette& palette)
{
    // The mode shows colours 0 to 5 and 7 through DAC registers 0 to 7, colours 8 to 15 through
    // 56 to 63 and colour 6 through register 20; register 6 is loaded too, though never shown.
    LoadDac(0, palette, 0, 8);
    LoadDac(0x38, palette, 8, 8);
    LoadDac(0x14, palette, 6, 1);
}

void WaitRetrace()
{
    platform::WaitRetrace();
}

void StepToward(Palette& current, const Palette& target)
{
    // Components arrive separately: one going from 10 to 13 is there after 3 steps and then rests.
    for (std::size_t k = 0; k < current.size(); ++k) {
        current[k] = StepComponent(current[k], target[k]);
    }
}

void FadePalette(Palette& current, const Palette& target)
{
    for (int step = 0; step < kFadeFrames; ++step) {
        StepToward(current, target);
        WaitRetrace();
        SetPalette(current);
    }
}

void FadeTextOut()
{
    Palette& menu = MenuPalette();
    const Palette& article = ArticlePalette();
    for (int step = 0; step < kFadeFrames; ++step) {
        for (std::size_t k = kTextComponentsFirst; k < kTextComponentsEnd; ++k) {
            // Component 36 moves toward the article palette's component 12, component 41 toward
            // its 17. Only the menu palette changes.
            menu[k] = StepComponent(menu[k], article[k - kTextToPanel]);
        }
        WaitRetrace();
        SetPalette(menu);
    }
}

void FadeTextIn()
{
    Palette& menu = MenuPalette();
    for (int step = 0; step < kTextFadeInFrames; ++step) {
        for (std::size_t k = kTextComponentsFirst; k < kTextComponentsEnd; ++k) {
            // Sixty steps take a component from 3 to 63; one that starts at 0 gets to 60.
            menu[k] = StepComponent(menu[k], kFullIntensity);
        }
        WaitRetrace();
        SetPalette(menu);
    }
}

}  // namespace screen
