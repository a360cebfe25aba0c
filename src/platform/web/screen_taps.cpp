#include "platform/web/screen_taps.h"

#include <algorithm>
#include <array>
#include <deque>

#include "platform/pc/scan_codes.h"
#include "platform/pc/vga.h"

namespace platform::web {
namespace {

using scan::kDown;
using scan::kEnter;
using scan::kLeft;
using scan::kRight;
using scan::kUp;

// The menu's moves, as DecideMenuKey rules them.
struct MenuMove {
    std::uint8_t scan_code;
    int delta;
};
constexpr std::array kMenuMoves = std::to_array<MenuMove>({
    {kUp, -1},
    {kDown, +1},
    {kLeft, -12},
    {kRight, +12},
});

struct TapKey {
    std::uint8_t scan_code;
    std::string_view code;
};
constexpr std::array kTapKeys = std::to_array<TapKey>({
    {kUp, "ArrowUp"},
    {kDown, "ArrowDown"},
    {kLeft, "ArrowLeft"},
    {kRight, "ArrowRight"},
    {kEnter, "Enter"},
});

bool Inside(const ScreenRect& rect, ScreenPoint at)
{
    return at.x >= rect.x && at.x < rect.x + rect.width && at.y >= rect.y &&
           at.y < rect.y + rect.height;
}

}  // namespace

std::vector<std::uint8_t> MenuKeyPath(int from, int to, int count)
{
    if (from < 0 || from >= count || to < 0 || to >= count) {
        return {};
    }
    // Breadth first from `from`: each title's first reaching is by the fewest moves.
    struct Reached {
        int previous = -1;
        std::uint8_t scan_code = 0;
    };
    std::vector<Reached> reached(static_cast<std::size_t>(count));
    std::vector<bool> seen(static_cast<std::size_t>(count), false);
    seen[static_cast<std::size_t>(from)] = true;
    std::deque<int> next{from};
    while (!next.empty() && !seen[static_cast<std::size_t>(to)]) {
        const int title = next.front();
        next.pop_front();
        for (const MenuMove& move : kMenuMoves) {
            const int target = title + move.delta;
            if (target < 0 || target >= count || seen[static_cast<std::size_t>(target)]) {
                continue;
            }
            seen[static_cast<std::size_t>(target)] = true;
            reached[static_cast<std::size_t>(target)] = {title, move.scan_code};
            next.push_back(target);
        }
    }
    std::vector<std::uint8_t> path;
    for (int title = to; title != from; title = reached[static_cast<std::size_t>(title)].previous) {
        path.push_back(reached[static_cast<std::size_t>(title)].scan_code);
    }
    std::reverse(path.begin(), path.end());
    return path;
}

std::vector<std::uint8_t> TapKeys(ScreenDescription::Kind kind, int selected,
                                  std::span<const ScreenRect> titles, ScreenPoint at)
{
    switch (kind) {
        case ScreenDescription::Kind::Menu: {
            const auto tapped = std::find_if(titles.begin(), titles.end(),
                                             [&](const ScreenRect& r) { return Inside(r, at); });
            if (tapped == titles.end()) {
                return {};
            }
            std::vector<std::uint8_t> keys =
                MenuKeyPath(selected, static_cast<int>(tapped - titles.begin()),
                            static_cast<int>(titles.size()));
            keys.push_back(kEnter);
            return keys;
        }
        case ScreenDescription::Kind::Article:
            if (at.y < 0 || at.y >= kScreenHeight) {
                return {};
            }
            if (at.x >= 0 && at.x < kScreenWidth / 3) {
                return {kLeft};
            }
            if (at.x >= kScreenWidth - kScreenWidth / 3 && at.x < kScreenWidth) {
                return {kRight};
            }
            return {};
        case ScreenDescription::Kind::End:
            return {};
    }
    return {};
}

std::string_view TapKeyCode(std::uint8_t scan_code)
{
    for (const TapKey& key : kTapKeys) {
        if (key.scan_code == scan_code) {
            return key.code;
        }
    }
    return {};
}

}  // namespace platform::web
