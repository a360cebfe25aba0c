// The window and the page take a person's keys the same way: one sequence of key events, given
// to each as its host would give it, reaches the key buffer as the same scan codes at the same
// times.

#include <gtest/gtest.h>

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/pc/key_buffer.h"
#include "platform/sdl/window_keys.h"
#include "platform/web/page_keys.h"

namespace {

using Microseconds = platform::Keyboard::Microseconds;
constexpr Microseconds kMs = 1000;

enum class Kind { Down, HostRepeat, Up, FocusLost };

// A key as each host names it: SDL by its USB usage on the keyboard page, the browser by
// KeyboardEvent.code; and the page's modifiers that its press comes with.
struct Key {
    int usage;
    std::string_view code;
    int page_modifiers;
};
constexpr Key kRight = {0x4F, "ArrowRight", 0};
constexpr Key kShift = {0xE1, "ShiftLeft", 0};
constexpr Key kCtrl = {0xE0, "ControlLeft", platform::web::kShortcutHeld};
constexpr Key kDown = {0x51, "ArrowDown", 0};

struct Event {
    Microseconds at;
    Kind kind;
    Key key;
};

// A held Right, its host's repeats, Shift pressed and let go, Ctrl the same, a second key held,
// and the keyboard lost while it is.
const std::vector<Event> kEvents = {
    {0, Kind::Down, kRight},
    {530 * kMs, Kind::HostRepeat, kRight},
    {900 * kMs, Kind::Down, kShift},
    {1200 * kMs, Kind::Up, kShift},
    {1500 * kMs, Kind::Up, kRight},
    {1600 * kMs, Kind::Down, kRight},
    {2300 * kMs, Kind::Down, kCtrl},
    {2400 * kMs, Kind::Up, kCtrl},
    {2500 * kMs, Kind::Up, kRight},
    {2600 * kMs, Kind::Down, kDown},
    {3400 * kMs, Kind::FocusLost, kDown},
};
constexpr Microseconds kEnd = 4000 * kMs;
// Both backends look for repeats at every wait: once a frame, or sooner.
constexpr Microseconds kPoll = 10 * kMs;

struct Read {
    std::uint8_t scan_code;
    Microseconds at;
    bool operator==(const Read&) const = default;
};

// Runs the events through `down`, `up`, `focus_lost` and `repeats`, polling between them, and
// gives what reached the buffer and when.
template <typename Host>
std::vector<Read> ReadFrom(Host& host)
{
    std::vector<Read> read;
    platform::KeyBuffer buffer;
    auto drain = [&](Microseconds now) {
        while (const auto key = buffer.Pop()) {
            read.push_back({*key, now});
        }
    };
    std::size_t next = 0;
    for (Microseconds now = 0; now <= kEnd; now += kPoll) {
        for (; next < kEvents.size() && kEvents[next].at <= now; ++next) {
            host.Take(kEvents[next], buffer);
        }
        host.keys.PushRepeats(now, buffer);
        drain(now);
    }
    return read;
}

struct Window {
    platform::sdl::WindowKeys keys;
    void Take(const Event& event, platform::KeyBuffer& buffer)
    {
        const platform::sdl::KeyPress press = {.usage = event.key.usage,
                                               .alt = false,
                                               .host_repeat = event.kind == Kind::HostRepeat,
                                               .at = event.at};
        switch (event.kind) {
            case Kind::Down:
            case Kind::HostRepeat:
                EXPECT_EQ(keys.Down(press, buffer), platform::sdl::WindowKeys::Action::None);
                break;
            case Kind::Up:
                keys.Up(event.key.usage);
                break;
            case Kind::FocusLost:
                keys.FocusLost();
                break;
        }
    }
};

struct Page {
    platform::web::PageKeys keys;
    void Take(const Event& event, platform::KeyBuffer& buffer)
    {
        const int repeat = event.kind == Kind::HostRepeat ? platform::web::kHostRepeat : 0;
        switch (event.kind) {
            case Kind::Down:
            case Kind::HostRepeat:
                keys.Down(event.key.code, event.key.page_modifiers | repeat, event.at, &buffer);
                break;
            case Kind::Up:
                keys.Up(event.key.code);
                break;
            case Kind::FocusLost:
                keys.FocusLost();
                break;
        }
    }
};

TEST(KeysInTheWindowAndThePage, ReachTheBufferAsTheSameScanCodesAtTheSameTimes)
{
    Window window;
    Page page;
    const std::vector<Read> from_window = ReadFrom(window);
    const std::vector<Read> from_page = ReadFrom(page);
    ASSERT_EQ(from_window.size(), from_page.size());
    for (std::size_t i = 0; i < from_window.size(); ++i) {
        EXPECT_EQ(from_window[i], from_page[i])
            << "key " << i << ": 0x" << std::hex << int{from_window[i].scan_code} << " at "
            << std::dec << from_window[i].at / kMs << " ms in the window, 0x" << std::hex
            << int{from_page[i].scan_code} << " at " << std::dec << from_page[i].at / kMs
            << " ms in the page";
    }

    // The PC's own rule, worked out by hand: Right at 0 and its repeats from 500 ms on, one
    // every 91.7 ms, until Shift goes down at 900 (at 500, 592, 683, 775 and 867); none after
    // Shift is let go, though Right is still held; Right again at 1600 and its repeats at 2100,
    // 2192 and 2284, before Ctrl at 2300; Down at 2600 and its repeats at 3100, 3192, 3284 and
    // 3375, before the keyboard is lost at 3400.
    auto count = [&](std::uint8_t scan_code, Microseconds from, Microseconds until) {
        int n = 0;
        for (const Read& r : from_window) {
            n += r.scan_code == scan_code && r.at >= from && r.at < until;
        }
        return n;
    };
    constexpr std::uint8_t kRightCode = 0x4D;
    constexpr std::uint8_t kDownCode = 0x50;
    EXPECT_EQ(count(kRightCode, 0, 900 * kMs), 1 + 5);
    EXPECT_EQ(count(kRightCode, 900 * kMs, 1600 * kMs), 0) << "Shift stops Right's repeat";
    EXPECT_EQ(count(kRightCode, 1600 * kMs, 2300 * kMs), 1 + 3);
    EXPECT_EQ(count(kRightCode, 2300 * kMs, kEnd), 0) << "Ctrl stops Right's repeat";
    EXPECT_EQ(count(kDownCode, 2600 * kMs, kEnd), 1 + 4) << "a lost keyboard stops Down's";
    EXPECT_EQ(from_window.size(), 6u + 4u + 5u) << "Shift and Ctrl reach no buffer";
}

}  // namespace
