#include "painter/roofs.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

#include "painter/background_layout.h"
#include "painter/lantern.h"
#include "painter/lettering.h"

namespace painter {
namespace {

using namespace backdrop;

// By night the walls that face us stand in half light, their windows lit from inside, while the
// roofs and the edges of boards and sills catch the moon.
constexpr std::uint8_t kWall = kDarkGrey;
constexpr std::uint8_t kWallShade = kBlack;  // blended into the wall where something overhangs it
constexpr std::uint8_t kRoofFace = kGrey;
constexpr std::uint8_t kTileLine = kDarkGrey;
constexpr std::uint8_t kMoonlit = kLightGrey;

enum class Roof {
    Gable,  // the gable end faces us: a triangle of wall under two boards
    Long,   // the ridge runs along the street: a sloping face of tiles
    Cross,  // a gable that rises out of the long roof in front of it, over the same wall
};

struct House {
    Roof roof = Roof::Long;
    int left = 0;
    int right = 0;
    int eave = 0;   // row where the roof meets the wall
    int ridge = 0;  // row of the roof's top
};

// Drawn in this order, later houses in front.
constexpr std::array kHouses = {
    House{Roof::Gable, -6, 74, 408, 385},   House{Roof::Long, 66, 160, 412, 394},
    House{Roof::Gable, 150, 232, 406, 385}, House{Roof::Long, 236, 428, 434, 421},
    House{Roof::Long, 434, 652, 408, 394},  House{Roof::Cross, 562, 638, 408, 385},
};

// Chimneys stand behind the roofs; their feet are hidden by the slopes in front.
constexpr std::array kChimneys = {
    Box{94, 385, 106, 404},
    Box{470, 386, 482, 404},
    Box{48, 386, 58, 400},
};

struct Window {
    Box box;
    bool lit = true;
};

// Most of the town is still up; a room or two has gone to bed.
constexpr std::array kWindows = {
    Window{{14, 420, 26, 438}},          Window{{42, 420, 54, 438}, false},
    Window{{14, 452, 26, 470}},          Window{{42, 452, 54, 470}},
    Window{{88, 424, 100, 442}},         Window{{124, 424, 136, 442}},
    Window{{88, 456, 100, 474}},         Window{{170, 418, 182, 436}},
    Window{{200, 418, 212, 436}, false}, Window{{170, 450, 182, 468}},
};

constexpr std::array kDoors = {
    Box{108, 448, 120, 480},
    Box{196, 448, 212, 480},
};

// A string of small lanterns across the low wall, slung from the houses on either side.
constexpr Point kStringFrom = {232, 440};
constexpr Point kStringTo = {436, 440};
constexpr double kStringSag = 10;
constexpr std::array kStringLanterns = {0.08, 0.22, 0.78, 0.92};

constexpr Point kGateCentre = {332, 486};
constexpr double kGateRadius = 40;

// The rows the menu and the text leave free.
Mask Zone()
{
    Mask zone;
    zone.AddRect(0, kRoofsHighest, kMiddleLeft, kHeight);
    zone.AddRect(kMiddleLeft, kMiddleRoofsHighest, kMiddleRight, kHeight);
    zone.AddRect(kMiddleRight, kRoofsHighest, kWidth, kHeight);
    return zone;
}

Mask Rows(int top, int bottom)
{
    return Mask().AddRect(-16, top, kWidth + 16, bottom);
}

void PaintGable(Canvas& canvas, const House& house)
{
    const double middle = (house.left + house.right) / 2.0;
    Mask wall;
    const std::array face = {Point{house.left + 0.0, house.eave + 0.0},
                             Point{middle, house.ridge + 3.0},
                             Point{house.right + 0.0, house.eave + 0.0}};
    wall.AddPolygon(face);
    if (house.roof == Roof::Gable) {
        wall.AddRect(house.left, house.eave, house.right, kHeight);
    }
    const std::array boards = {Point{house.left - 5.0, house.eave + 4.0},
                               Point{middle, house.ridge + 2.0},
                               Point{house.right + 5.0, house.eave + 4.0}};
    Mask board;
    board.AddStroke(boards, 4);
    Mask shape = wall;
    shape.Add(board);

    Mask rim = shape.Rim();
    if (house.roof == Roof::Cross) {
        rim.Remove(Rows(house.eave, kHeight));
    }
    canvas.Fill(rim, kBlack);
    canvas.Fill(shape, kWall);
    // The boards throw a shadow on the wall below them.
    Mask shadow = board.Shifted(0, 3);
    shadow.Remove(board).KeepWithin(wall);
    canvas.FillBlend(shadow, kWallShade, kWall, 6);
    canvas.Fill(board.Edge(), kBlack);
    canvas.Fill(board.Shrunk(1), kMoonlit);
    Mask attic;
    attic.AddDisc({middle, house.ridge + (house.eave - house.ridge) * 0.6}, 4.5);
    canvas.Fill(attic.Rim(), kBlack);
    canvas.Fill(attic, kLamplight);
}

void PaintLong(Canvas& canvas, const House& house)
{
    const double inset = (house.eave - house.ridge) * 0.7;
    const std::array slope = {
        Point{house.left - 6.0, house.eave + 0.0}, Point{house.left + inset, house.ridge + 0.0},
        Point{house.right - inset, house.ridge + 0.0}, Point{house.right + 6.0, house.eave + 0.0}};
    Mask roof;
    roof.AddPolygon(slope);
    Mask wall;
    wall.AddRect(house.left, house.eave, house.right, kHeight);
    Mask shape = roof;
    shape.Add(wall);

    canvas.Fill(shape.Rim(), kBlack);
    canvas.Fill(wall, kWall);
    canvas.Fill(roof, kRoofFace);
    Mask tiles;
    for (int y = house.ridge + 3; y < house.eave - 1; y += 4) {
        tiles.Add(Rows(y, y + 1));
    }
    canvas.Fill(tiles.KeepWithin(roof), kTileLine);
    canvas.Fill(roof.Edge(), kBlack);
    // The ridge catches the moon.
    canvas.Fill(Rows(house.ridge + 1, house.ridge + 2).KeepWithin(roof.Shrunk(1)), kMoonlit);
    // The eave's board, and under it the wall in its shadow.
    canvas.Fill(Rows(house.eave, house.eave + 2).KeepWithin(shape), kMoonlit);
    canvas.Fill(Rows(house.eave + 2, house.eave + 3).KeepWithin(wall), kWallShade);
    Mask under = Rows(house.eave + 3, house.eave + 6);
    canvas.FillBlend(under.KeepWithin(wall), kWallShade, kWall, 8);
}

void PaintChimneys(Canvas& canvas)
{
    for (const Box& chimney : kChimneys) {
        Mask stack;
        stack.AddRect(chimney.left, chimney.top + 3, chimney.right, chimney.bottom);
        Mask cap;
        cap.AddRect(chimney.left - 2, chimney.top, chimney.right + 2, chimney.top + 3);
        canvas.Fill(Mask(stack).Add(cap).Rim(), kBlack);
        canvas.Fill(stack, kWall);
        // The side away from the moon in shade.
        canvas.FillBlend(
            Mask(stack).KeepWithin(Mask().AddRect(chimney.left, 0, chimney.left + 4, kHeight)),
            kWallShade, kWall, 6);
        canvas.Fill(cap, kMoonlit);
    }
}

void PaintWindows(Canvas& canvas)
{
    Mask panes;
    Mask lit;
    for (const Window& window : kWindows) {
        panes.AddBox(window.box);
        if (window.lit) {
            lit.AddBox(window.box);
        }
    }
    Mask doors;
    for (const Box& door : kDoors) {
        doors.AddBox(door);
    }
    canvas.Fill(doors.Rim(), kBlack);
    canvas.Fill(doors, kNight);
    Mask planks;
    for (const Box& door : kDoors) {
        for (int x = door.left + 3; x < door.right; x += 4) {
            planks.AddRect(x, door.top + 2, x + 1, door.bottom);
        }
    }
    canvas.Fill(planks, kBlack);
    Mask frames = panes.Grown(1);
    frames.Remove(panes);
    canvas.Fill(frames, kBlack);
    canvas.Fill(panes, kNight);
    canvas.Fill(lit, kLamplight);
    // Glazing bars, and the sills below in the light.
    Mask bars;
    Mask sills;
    for (const Window& window : kWindows) {
        const Box& box = window.box;
        const int middle_x = (box.left + box.right) / 2;
        const int middle_y = (box.top + box.bottom) / 2;
        bars.AddRect(middle_x, box.top, middle_x + 1, box.bottom);
        bars.AddRect(box.left, middle_y, box.right, middle_y + 1);
        sills.AddRect(box.left - 2, box.bottom + 1, box.right + 2, box.bottom + 3);
    }
    canvas.Fill(bars, kBlack);
    canvas.Fill(sills.Rim(), kBlack);
    canvas.Fill(sills, kMoonlit);
}

// The colours a lantern of the border is painted in, part by part.
struct LanternColours {
    std::optional<std::uint8_t> outline = std::nullopt;  // around it, where it hangs in the open
    std::uint8_t cord = kBlack;
    std::uint8_t rims = kBlack;
    std::uint8_t tassel = kBlack;
    std::uint8_t paper = kLamplight;  // lit from inside
    std::uint8_t ribs = kDarkGrey;
};

// The gate's lantern hangs in the dark beyond the wall and needs no outline there.
constexpr LanternColours kGateLantern = {.cord = kGrey, .rims = kGrey, .tassel = kGrey};
constexpr LanternColours kStringLantern = {
    .outline = kBlack, .cord = kBlack, .rims = kDarkGrey, .tassel = kDarkGrey};
constexpr LanternColours kLogoLantern = {
    .outline = kBlack, .cord = kDarkGrey, .rims = kDarkGrey, .tassel = kDarkGrey};

void PaintLantern(Canvas& canvas, const LanternParts& parts, const LanternColours& colours)
{
    if (colours.outline) {
        canvas.Fill(parts.all.Rim(), *colours.outline);
    }
    canvas.Fill(parts.cord, colours.cord);
    canvas.Fill(parts.rims, colours.rims);
    canvas.Fill(parts.tassel, colours.tassel);
    canvas.Fill(parts.paper, colours.paper);
    canvas.Fill(parts.ribs, colours.ribs);
}

// A round moon gate in the low wall under the middle column, a lantern lit beyond it.
void PaintMoonGate(Canvas& canvas)
{
    Mask gate;
    gate.AddDisc(kGateCentre, kGateRadius);
    const Mask frame = gate.Grown(4);
    canvas.Fill(frame.Rim(), kBlack);
    canvas.Fill(frame, kGrey);  // stone, a shade darker than the boards that face the moon
    canvas.Fill(gate.Rim(), kBlack);
    canvas.Fill(gate, kNight);
    const Lantern lantern = {{kGateCentre.x, kGateCentre.y - kGateRadius}, 6, 18, 20, 2, 1};
    PaintLantern(canvas, ShapeLantern(lantern), kGateLantern);
}

void PaintLanternString(Canvas& canvas)
{
    const auto string = Sag(kStringFrom, kStringTo, kStringSag, 48);
    Mask line;
    line.AddStroke(string, 1);
    canvas.Fill(line, kBlack);
    for (const double along : kStringLanterns) {
        const Lantern lantern = {Along(string, along), 3, 12, 14, 2, 1};
        PaintLantern(canvas, ShapeLantern(lantern), kStringLantern);
    }
}

constexpr std::string_view kLogo = "VOR";
constexpr int kLogoCell = 6;
constexpr Point kLogoAt = {440, 414};
constexpr std::string_view kIssueName = "OMBRELUNE";

// Chrome letters: a sky that darkens toward a horizon, then a ground that lightens below it.
void PaintChrome(Canvas& canvas, const Mask& letters, double top, double bottom)
{
    constexpr std::array<std::uint8_t, 3> kUpper = {kWhite, kLightGrey, kGrey};
    constexpr std::array<std::uint8_t, 3> kLower = {kBlack, kDarkGrey, kLightGrey};
    const double horizon = top + (bottom - top) * 0.55;
    Mask upper = letters;
    upper.KeepWithin(Rows(0, static_cast<int>(horizon)));
    Mask lower = letters;
    lower.Remove(upper);
    canvas.FillRamp(upper, kUpper, top, horizon);
    canvas.FillRamp(lower, kLower, horizon, bottom);
}

void PaintLogo(Canvas& canvas)
{
    const double height = kLetterRows * kLogoCell;
    const Mask letters = Letters(kLogo, kLogoAt, kLogoCell);
    canvas.Fill(letters.Shifted(3, 3).Grown(1), kNight);
    canvas.Fill(letters.Rim(), kBlack);
    PaintChrome(canvas, letters, kLogoAt.y, kLogoAt.y + height);

    const int name_width = LettersWidth(kIssueName, 1);
    const double name_x = kLogoAt.x + (LettersWidth(kLogo, kLogoCell) - name_width) / 2.0;
    canvas.Fill(Letters(kIssueName, {name_x, kLogoAt.y + height + 2}, 1), kGrey);

    const double lantern_x = kLogoAt.x + LettersWidth(kLogo, kLogoCell) + 28;
    const Lantern lantern = {{lantern_x, 408}, 5, 40, 48, 4, 1};
    const LanternParts parts = ShapeLantern(lantern);
    PaintLantern(canvas, parts, kLogoLantern);
    // The issue's number is painted on the paper.
    constexpr int kNumberCell = 3;
    canvas.Fill(Letters("3",
                        {parts.middle.x - kLetterCells * kNumberCell / 2.0,
                         parts.middle.y - kLetterRows * kNumberCell / 2.0},
                        kNumberCell),
                kBlack);
}

}  // namespace

void PaintRoofs(Canvas& canvas)
{
    // The border is painted on a copy and only its zone taken back, so that no outline, shadow
    // or tassel strays onto a label or the text panel.
    Canvas border = canvas;
    PaintChimneys(border);
    for (const House& house : kHouses) {
        if (house.roof == Roof::Long) {
            PaintLong(border, house);
        } else {
            PaintGable(border, house);
        }
    }
    PaintWindows(border);
    PaintMoonGate(border);
    PaintLanternString(border);
    PaintLogo(border);
    canvas.Take(border, Zone());
}

}  // namespace painter
