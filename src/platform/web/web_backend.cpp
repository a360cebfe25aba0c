#include "platform/web/web_backend.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/host/picture_fit.h"
#include "platform/host/screenshot.h"
#include "platform/host/window_backend.h"
#include "platform/pc/code_page_437.h"
#include "platform/pc/cursor_blink.h"
#include "platform/pc/module_player.h"
#include "platform/web/canvas_image.h"
#include "platform/web/frame_gate.h"
#include "platform/web/page.h"
#include "platform/web/page_keys.h"
#include "platform/web/screen_taps.h"

namespace platform {
namespace {

// The music is mixed on the page's thread, where the module player lives, and handed to the
// audio thread in blocks of 1,024 frames (21 ms at 48 kHz). Six blocks ahead, 128 ms, ride
// out a busy frame of the page without a gap and keep the music close to the picture's fades.
constexpr int kSoundBlockFrames = 1024;
constexpr int kSoundBlocksAhead = 6;

web::PageKeys::Microseconds NowUs()
{
    return static_cast<web::PageKeys::Microseconds>(mag_web_now_ms() * 1000.0);
}

class WebBackend final : public Backend {
public:
    explicit WebBackend(const std::atomic<std::uint16_t>& master_volume)
        : master_volume_(master_volume), started_us_(NowUs())
    {
    }

    bool Open() { return mag_web_open(this, code_.data(), static_cast<int>(code_.size())); }

    std::optional<int> WaitFrame(const Display& display, KeyBuffer& keys) override
    {
        Present(display);
        const Sleep sleep(*this, display, keys);
        // A frame owed (a slow display, display frames missed) begins at once, and every frame
        // while the page walks the reader to a place; otherwise the next animation frame's
        // timestamp decides.
        bool begins = mag_web_hurried() != 0 || gate_.TakeOwed();
        while (!begins) {
            begins = gate_.AnimationFrame(mag_web_next_animation_frame());
        }
        mag_web_frame_begins();
        PushRepeats(keys);
        return std::nullopt;
    }

    std::optional<int> WaitForKeys(const Display& display, KeyBuffer& keys) override
    {
        Present(display);
        PushRepeats(keys);
        if (!keys.Empty()) {
            wait_goes_on_ = false;
            return std::nullopt;
        }
        const Sleep sleep(*this, display, keys);
        gate_.Pause();
        // A held key wakes the reader when its next repeat is due, the cursor when it blinks.
        std::optional<web::PageKeys::Microseconds> wake_at = keys_in_.NextRepeat();
        if (const std::optional<web::PageKeys::Microseconds> blink = NextBlink(display)) {
            wake_at = std::min(wake_at.value_or(*blink), *blink);
        }
        // The reader's wait goes on where the last one ended without a key.
        mag_web_wait_key(wake_at ? MillisecondsTo(*wake_at) : -1, wait_goes_on_ ? 1 : 0);
        PushRepeats(keys);
        wait_goes_on_ = keys.Empty();
        return std::nullopt;
    }

    void AwaitFile(const Display& display, KeyBuffer& keys, const char* name) override
    {
        const Sleep sleep(*this, display, keys);
        gate_.Pause();
        // A slow disk holds the program, not the VGA: the cursor blinks on meanwhile.
        for (;;) {
            Present(display);
            const std::optional<web::PageKeys::Microseconds> blink = NextBlink(display);
            if (mag_web_await_file(name, blink ? MillisecondsTo(*blink) : -1) != 0) {
                return;
            }
        }
    }

    int MasterVolume() const { return master_volume_.load(); }

    void StartSound(platform::ModulePlayer& player) override
    {
        sound_buffer_.assign(static_cast<std::size_t>(kSoundBlockFrames) * 2, 0);
        mag_web_start_sound(&player, sound_buffer_.data(), kSoundBlockFrames, kSoundBlocksAhead);
        sounding_ = true;
    }

    void StopSound() override
    {
        if (sounding_) {
            mag_web_stop_sound();
            sounding_ = false;
        }
    }

    void Finish(const Display& display, int exit_code) override
    {
        Present(display);
        StopSound();
        mag_web_close(exit_code);
    }

    // The page's free area is now `width` x `height` device pixels.
    void Resize(int width, int height)
    {
        area_ = {width, height};
        Place();
    }

    // The screen as mag-0001.png, mag-0002.png, ..., handed to the browser as a download.
    void Shoot()
    {
        if (display_ == nullptr) {
            return;
        }
        std::array<char, 32> name{};
        std::snprintf(name.data(), name.size(), "mag-%04d.png", ++shots_);
        std::string error;
        if (!WriteScreenshot(*display_, CursorNow(), name.data(), error)) {
            std::fprintf(stderr, "mag: cannot save a screenshot (%s)\n", error.c_str());
            return;
        }
        mag_web_offer_file(name.data());
    }

    int KeyDown(int modifiers) { return keys_in_.Down(code_.data(), modifiers, NowUs(), keys_); }

    // A key went up; its KeyboardEvent.code is in the code buffer. True while the reader's
    // sleep still has a time to wake at: a key repeats, or the cursor blinks.
    bool KeyUp() { return keys_in_.Up(code_.data()) || blinks_; }

    void DescribeScreen(const ScreenDescription& description) override
    {
        described_ = description.kind;
        article_ = description.article;
        titles_.assign(description.titles.begin(), description.titles.end());
        std::vector<int> rects;
        for (const ScreenRect& r : titles_) {
            rects.insert(rects.end(), {r.x, r.y, r.width, r.height});
        }
        std::vector<int> heading_rects;
        std::string headings;
        for (const ScreenLabel& heading : description.headings) {
            const ScreenRect& r = heading.rect;
            heading_rects.insert(heading_rects.end(), {r.x, r.y, r.width, r.height});
            headings += Utf8Of437(heading.text) + '\n';
        }
        const std::string title(description.title);
        mag_web_describe(static_cast<int>(description.kind), title.c_str(), description.article,
                         description.page, description.pages, rects.data(),
                         static_cast<int>(titles_.size()),
                         Utf8Lines(description.title_texts).c_str(), heading_rects.data(),
                         static_cast<int>(description.headings.size()), headings.c_str(),
                         Utf8Lines(description.lines).c_str());
    }

    void Tap(int x, int y)
    {
        if (!described_ || keys_ == nullptr || !keys_->Empty()) {
            return;
        }
        for (const std::uint8_t key : web::TapKeys(*described_, article_, titles_, {x, y})) {
            mag_web_press(std::string(web::TapKeyCode(key)).c_str());
        }
    }

    // The page lost the keyboard: its key ups go elsewhere. True while the cursor still blinks.
    bool KeysReleased()
    {
        keys_in_.FocusLost();
        return blinks_;
    }

private:
    // Lines of code page 437 as UTF-8, each ended by a line feed.
    static std::string Utf8Lines(std::span<const std::string_view> lines)
    {
        std::string text;
        for (const std::string_view line : lines) {
            text += Utf8Of437(line) + '\n';
        }
        return text;
    }

    void PushRepeats(KeyBuffer& keys) { keys_in_.PushRepeats(NowUs(), keys); }

    // The text mode's cursor as it stands now, counted on the page's clock from the program's
    // start.
    Cursor CursorNow() const { return CursorAt(std::chrono::microseconds(NowUs() - started_us_)); }

    // When the cursor of `display` next blinks, on the page's clock; nothing in the graphics
    // mode.
    std::optional<web::PageKeys::Microseconds> NextBlink(const Display& display) const
    {
        if (display.mode != VideoMode::Text) {
            return std::nullopt;
        }
        const auto next = NextCursorChange(std::chrono::microseconds(NowUs() - started_us_));
        return started_us_ + std::chrono::ceil<std::chrono::microseconds>(next).count();
    }

    // The whole milliseconds from now to `at`, at least 0, for the page's timers.
    static int MillisecondsTo(web::PageKeys::Microseconds at)
    {
        return static_cast<int>(
            std::max<web::PageKeys::Microseconds>(0, (at - NowUs() + 999) / 1000));
    }

    // While the reader sleeps, the page's key handler reaches its key buffer and its display.
    class Sleep {
    public:
        Sleep(WebBackend& backend, const Display& display, KeyBuffer& keys) : backend_(backend)
        {
            backend_.display_ = &display;
            backend_.keys_ = &keys;
        }
        ~Sleep()
        {
            backend_.display_ = nullptr;
            backend_.keys_ = nullptr;
        }
        Sleep(const Sleep&) = delete;
        Sleep& operator=(const Sleep&) = delete;

    private:
        WebBackend& backend_;
    };

    void Present(const Display& display)
    {
        blinks_ = display.mode == VideoMode::Text;
        if (!image_.Update(display, CursorNow())) {
            return;
        }
        const PixelSize mode{image_.Width(), image_.Height()};
        if (mode != placed_mode_) {
            placed_mode_ = mode;
            Place();
        }
        mag_web_present(image_.Rgba(), image_.Width(), image_.Height());
    }

    // The canvas takes the shared rule's rectangle of the free area, in the mode's pixels
    // repeated by its whole factors; the page filters that down to the rectangle.
    void Place()
    {
        if (placed_mode_.width == 0 || area_.width <= 0 || area_.height <= 0) {
            return;
        }
        const PictureFit fit = FitPicture(area_, placed_mode_, false);
        mag_web_place(fit.x, fit.y, fit.width, fit.height, fit.prescale_x, fit.prescale_y);
    }

    const std::atomic<std::uint16_t>& master_volume_;
    web::PageKeys::Microseconds started_us_ = 0;
    // The screen last presented is the text mode's, whose cursor blinks.
    bool blinks_ = false;
    // The last key wait ended without a key, so that the next goes on with it.
    bool wait_goes_on_ = false;
    std::array<char, 32> code_{};
    web::FrameGate gate_;
    web::PageKeys keys_in_;
    web::CanvasImage image_;
    PixelSize placed_mode_;
    PixelSize area_;
    std::vector<std::int16_t> sound_buffer_;
    bool sounding_ = false;
    int shots_ = 0;
    KeyBuffer* keys_ = nullptr;
    const Display* display_ = nullptr;
    // What the reader last said the screen shows; nothing before the menu.
    std::optional<ScreenDescription::Kind> described_;
    int article_ = 0;
    std::vector<ScreenRect> titles_;
};

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend(const Options& options,
                                           const std::atomic<std::uint16_t>& master_volume,
                                           std::string& error)
{
    static_cast<void>(options);
    auto backend = std::make_unique<WebBackend>(master_volume);
    if (!backend->Open()) {
        error = "mag: the page has no canvas for the screen";
        return nullptr;
    }
    return backend;
}

}  // namespace platform

extern "C" {

EMSCRIPTEN_KEEPALIVE int mag_web_key_down(void* backend, int modifiers)
{
    return static_cast<platform::WebBackend*>(backend)->KeyDown(modifiers);
}

EMSCRIPTEN_KEEPALIVE void mag_web_tap(void* backend, int x, int y)
{
    static_cast<platform::WebBackend*>(backend)->Tap(x, y);
}

EMSCRIPTEN_KEEPALIVE void mag_web_render_sound(platform::ModulePlayer* player,
                                               std::int16_t* interleaved, int frames)
{
    player->Render(std::span(interleaved, static_cast<std::size_t>(frames) * 2));
}

EMSCRIPTEN_KEEPALIVE int mag_web_key_up(void* backend)
{
    return static_cast<platform::WebBackend*>(backend)->KeyUp() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE int mag_web_keys_released(void* backend)
{
    return static_cast<platform::WebBackend*>(backend)->KeysReleased() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE void mag_web_resize(void* backend, int width, int height)
{
    static_cast<platform::WebBackend*>(backend)->Resize(width, height);
}

EMSCRIPTEN_KEEPALIVE void mag_web_screenshot(void* backend)
{
    static_cast<platform::WebBackend*>(backend)->Shoot();
}

EMSCRIPTEN_KEEPALIVE int mag_web_master_volume(void* backend)
{
    return static_cast<platform::WebBackend*>(backend)->MasterVolume();
}
}
