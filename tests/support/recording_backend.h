#pragma once

// A backend for tests of the screen: it records the 16 shown colours of every frame and hands
// out the keys a test queues.
// As on the display, what a frame shows is what stands when the next frame wait begins.

#include <array>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/host/backend.h"

namespace testing_support {

using ShownColours = std::array<platform::DacColour, 16>;

// What the reader said its screen shows, kept beyond the call.
struct Described {
    platform::ScreenDescription::Kind kind = platform::ScreenDescription::Kind::Menu;
    std::string title;
    int article = 0;
    int page = 0;
    int pages = 0;
    std::vector<platform::ScreenRect> titles;
    std::vector<std::string> lines;
};

class RecordingBackend final : public platform::ScreensOnlyBackend {
public:
    std::optional<int> WaitFrame(const platform::Display& display,
                                 platform::KeyBuffer& keys) override
    {
        static_cast<void>(keys);
        if (waits_++ > 0) {
            frames.push_back(platform::ShownColours(display));
        }
        display_ = &display;
        return std::nullopt;
    }

    // Ends the frame now running, as the next frame wait would.
    void EndFrame()
    {
        frames.push_back(platform::ShownColours(*display_));
        waits_ = 0;
    }

    // Forgets what was recorded.
    void Reset()
    {
        frames.clear();
        queued_keys.clear();
        writes_at_key_waits.clear();
        descriptions.clear();
        waits_ = 0;
    }

    void DescribeScreen(const platform::ScreenDescription& description) override
    {
        descriptions.push_back({description.kind,
                                std::string(description.title),
                                description.article,
                                description.page,
                                description.pages,
                                {description.titles.begin(), description.titles.end()},
                                {description.lines.begin(), description.lines.end()}});
    }

    const std::array<platform::DacColour, 256>& Dac() const { return display_->dac; }
    // Hands out the next queued key. A screen that waits for more keys than the test queued
    // would wait for ever: the test has failed, and Esc is pressed to end the screen.
    std::optional<int> WaitForKeys(const platform::Display& display,
                                   platform::KeyBuffer& keys) override
    {
        writes_at_key_waits.push_back(display.memory != nullptr ? display.memory->writes : 0);
        if (queued_keys.empty()) {
            ADD_FAILURE() << "the screen waits for a key and none is queued";
            keys.Push(0x01);
            return std::nullopt;
        }
        keys.Push(queued_keys.front());
        queued_keys.pop_front();
        return std::nullopt;
    }

    std::vector<ShownColours> frames;
    std::deque<std::uint8_t> queued_keys;
    // The screen's write count each time the reader waited for a key: equal neighbours mean
    // that the key between them drew nothing.
    std::vector<std::uint64_t> writes_at_key_waits;
    std::vector<Described> descriptions;

private:
    int waits_ = 0;
    const platform::Display* display_ = nullptr;
};

// Installs a new recording backend for the test that asks, and returns it.
RecordingBackend& FreshRecordingBackend();

}  // namespace testing_support
