// The window backend. SDL gives the window, the keyboard and the sound device; the frames are paced
// by the 59.94 Hz frame clock and never by the monitor, so a fade of 64 frames lasts 1.068 s on any
// screen. Each frame wait presents the display as it stands (vsync only stops tearing, and goes off
// when it holds frames back), then sleeps until the frame's deadline and takes the keys that came
// meanwhile into the buffer. A key wait sleeps on the event queue, and in the text mode wakes at
// each blink of the cursor to show it. Keys are physical keys, mapped to PC scan codes; a held key
// repeats as the PC's BIOS repeats it, made here from key down and key up (the host's own repeats
// are ignored). Alt+Enter, F11 and F12 belong to the port and never reach the reader. Closing the
// window and the signals that SDL turns into a quit event (Ctrl+C, SIGTERM, and SIGHUP by way of
// SIGTERM) end the run at once: the wait that sees them says so. The run's end, after the farewell
// or a start-up failure, keeps the window and its text screen until a key, a click or closing it.

#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "files/utf8_path.h"
#include "platform/host/console_streams.h"
#include "platform/host/screenshot.h"
#include "platform/host/screenshot_folder.h"
#include "platform/pc/code_page_437.h"
#include "platform/pc/cursor_blink.h"
#include "platform/pc/frame_clock.h"
#include "platform/sdl/hang_up.h"
#include "platform/sdl/quiet_standard_error.h"
#include "platform/sdl/sound_device.h"
#include "platform/sdl/vsync_watch.h"
#include "platform/sdl/window.h"
#include "platform/sdl/window_keys.h"

namespace platform {
namespace {

using Clock = FrameClock::Clock;

// Closing the window or a signal ends the run as the reader's own end does.
constexpr int kQuitCode = 0;

// How long a failure to save a screenshot stays in the window's title.
constexpr Uint64 kNoticeMs = 4000;

// Now on the clock of SDL's event timestamps, which count milliseconds.
sdl::Microseconds NowUs()
{
    return static_cast<sdl::Microseconds>(SDL_GetTicks64()) * 1000;
}

sdl::KeyPress PressOf(const SDL_KeyboardEvent& key)
{
    return {.usage = key.keysym.scancode,
            .alt = (key.keysym.mod & KMOD_ALT) != 0,
            .ctrl = (key.keysym.mod & KMOD_CTRL) != 0,
            .host_repeat = key.repeat != 0,
            .at = static_cast<sdl::Microseconds>(key.timestamp) * 1000};
}

class SdlBackend final : public Backend {
public:
    SdlBackend(std::unique_ptr<sdl::Window> window, const Options& options)
        : window_(std::move(window)),
          nosound_(options.nosound),
          clock_(Clock::now()),
          started_us_(NowUs())
    {
    }
    // Reached without Finish only as the process exits under us: Xlib, for one, exits when the
    // display's connection breaks. The sound stops, so that the player is not called while it
    // is destroyed; the window is left to the system, as closing it would ask a display server
    // that may be gone, and Xlib then waits for an answer for ever.
    ~SdlBackend() override
    {
        sound_.Close();
        static_cast<void>(window_.release());
    }
    SdlBackend(const SdlBackend&) = delete;
    SdlBackend& operator=(const SdlBackend&) = delete;

    std::optional<int> WaitFrame(const Display& display, KeyBuffer& keys) override;
    std::optional<int> WaitForKeys(const Display& display, KeyBuffer& keys) override;
    void DescribeScreen(const ScreenDescription& description) override;
    void StartSound(platform::ModulePlayer& player) override;
    void StopSound() override { sound_.Close(); }
    void Finish(const Display& display, int exit_code) override;
    // An event of no kind that the window sends, which only ends the wait (SDL_PushEvent may be
    // called from any thread).
    void Wake() override
    {
        SDL_Event event{};
        event.type = SDL_USEREVENT;
        SDL_PushEvent(&event);
    }

private:
    // What one event means beside the keys it puts into the buffer: the run is to end; or a
    // press of one of the reader's keys or a button, which ends the wait at the run's end.
    struct Outcome {
        bool quit = false;
        bool pressed = false;
    };
    Outcome Handle(const SDL_Event& event, const Display& display, KeyBuffer& keys);
    void SaveScreenshot(const Display& display);
    // Puts the text of what the screen shows on the clipboard, in Unicode.
    void CopyText();
    // Says `notice` in the window's title for a while.
    void Notice(const std::string& notice);
    // Puts the repeats due by now into `keys`, and takes the title's notice back once its time
    // is up.
    void RunTimers(KeyBuffer& keys);
    // The text mode's cursor as it stands now, counted on SDL's clock from the window's start.
    Cursor CursorNow() const;
    // Waits for the next event, or until the next repeat, the notice's end or, in the text mode
    // of `display`, the cursor's next blink; false when none came.
    bool WaitEvent(SDL_Event& event, const Display& display);
    // Handles an event inside a wait of the reader: false for a quit, which ends the run.
    bool Take(const SDL_Event& event, const Display& display, KeyBuffer& keys);
    // The same for every event waiting; the exit code of the run's end, if one came.
    std::optional<int> TakeWaiting(const Display& display, KeyBuffer& keys);
    void Shutdown();

    std::unique_ptr<sdl::Window> window_;
    sdl::SoundDevice sound_;
    bool nosound_ = false;
    FrameClock clock_;
    sdl::Microseconds started_us_ = 0;
    sdl::VsyncWatch vsync_watch_;
    sdl::WindowKeys keys_in_;
    // When the title's notice is taken back, in SDL's milliseconds; 0 for no notice.
    Uint64 notice_until_ms_ = 0;
    // The text of what the screen shows, in UTF-8, for Ctrl+C: the page's lines in an article, the
    // selected title on the menu; and what it is, for the title's notice.
    std::string text_;
    std::string text_is_;
    // The run ends because the window was closed or a signal came: nothing more is waited for.
    bool quit_seen_ = false;
};

std::optional<int> SdlBackend::WaitFrame(const Display& display, KeyBuffer& keys)
{
    // The deadline is fixed before presenting, so that a present which blocks cannot push it.
    const Clock::time_point deadline = clock_.NextRetrace(Clock::now());
    const Clock::time_point begin = Clock::now();
    if (window_->Show(display, CursorNow()) && window_->Vsync()) {
        const Clock::time_point end = Clock::now();
        if (!vsync_watch_.Keep(end - begin, end - deadline)) {
            window_->StopVsync();
        }
    }
    // One sleep, and the events that came meanwhile taken at its end: keys reach the buffer
    // before the wait returns, as the reader can only read them after it anyway, and the
    // machine is woken once a frame.
    std::this_thread::sleep_until(deadline);
    return TakeWaiting(display, keys);
}

std::optional<int> SdlBackend::WaitForKeys(const Display& display, KeyBuffer& keys)
{
    window_->Show(display, CursorNow());
    SDL_Event event;
    if (WaitEvent(event, display) && !Take(event, display, keys)) {
        return kQuitCode;
    }
    return TakeWaiting(display, keys);
}

void SdlBackend::StartSound(platform::ModulePlayer& player)
{
    std::string error;
    if (!nosound_ && !sound_.Open(player, error)) {
        std::fprintf(stderr, "mag: no sound device (%s); playing in silence\n", error.c_str());
        // Said once: the run goes on silent, with the same timing.
        nosound_ = true;
    }
}

void SdlBackend::Finish(const Display& display, int exit_code)
{
    // After the farewell and after a start-up failure the text screen stays until a key or a
    // click, so that it can be read as on the PC; a run ended by closing the window or a signal
    // ends at once.
    constexpr int kFarewell = 0;
    constexpr int kStartUpFailure = 1;
    bool done = quit_seen_ || (exit_code != kFarewell && exit_code != kStartUpFailure);
    KeyBuffer ignored;
    while (!done) {
        window_->Show(display, CursorNow());
        SDL_Event event;
        if (WaitEvent(event, display)) {
            const Outcome outcome = Handle(event, display, ignored);
            done = outcome.quit || outcome.pressed;
        }
        RunTimers(ignored);
    }
    Shutdown();
}

SdlBackend::Outcome SdlBackend::Handle(const SDL_Event& event, const Display& display,
                                       KeyBuffer& keys)
{
    switch (event.type) {
        case SDL_QUIT:
            return {.quit = true};
        case SDL_KEYDOWN: {
            const sdl::KeyPress press = PressOf(event.key);
            switch (keys_in_.Down(press, keys)) {
                case sdl::WindowKeys::Action::ToggleFullscreen:
                    window_->ToggleFullscreen();
                    break;
                case sdl::WindowKeys::Action::SaveScreenshot:
                    SaveScreenshot(display);
                    break;
                case sdl::WindowKeys::Action::CopyText:
                    CopyText();
                    break;
                case sdl::WindowKeys::Action::None:
                    break;
            }
            // The window's own keys (fullscreen, screenshot) are not the reader's: they leave
            // the farewell on the screen.
            return {.quit = false, .pressed = !press.host_repeat && !sdl::IsWindowKey(press)};
        }
        case SDL_KEYUP:
            keys_in_.Up(event.key.keysym.scancode);
            break;
        case SDL_MOUSEBUTTONDOWN:
            return {.quit = false, .pressed = true};
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            window_->NeedRedraw();
            break;
        case SDL_WINDOWEVENT:
            window_->KeepFrameOnScreen();
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return {.quit = true};
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    keys_in_.FocusLost();
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                case SDL_WINDOWEVENT_EXPOSED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_RESTORED:
                    window_->NeedRedraw();
                    break;
                default:
                    break;
            }
            break;
        default:
            break;
    }
    return {};
}

void SdlBackend::SaveScreenshot(const Display& display)
{
    const std::filesystem::path folder = ScreenshotFolder(ProcessEnvironment());
    std::string error;
    const std::optional<std::filesystem::path> name = ClaimScreenshotName(folder, error);
    if (name && WriteScreenshot(display, CursorNow(), files::Utf8Of(*name), error)) {
        // Standard output is the console's, byte for byte.
        std::fprintf(stderr, "mag: screenshot saved as %s\n", files::Utf8Of(*name).c_str());
        return;
    }
    if (name) {
        // The empty file that claimed the name, and nothing else: the write left it as it was.
        std::error_code ignored;
        std::filesystem::remove(*name, ignored);
    }
    std::fprintf(stderr, "mag: cannot save a screenshot (%s)\n", error.c_str());
    // Started from the desktop, nobody sees standard error.
    Notice("cannot save a screenshot (" + error + ")");
}

void SdlBackend::Notice(const std::string& notice)
{
    window_->SetNotice(notice);
    notice_until_ms_ = SDL_GetTicks64() + kNoticeMs;
}

void SdlBackend::DescribeScreen(const ScreenDescription& description)
{
    text_.clear();
    text_is_.clear();
    switch (description.kind) {
        case ScreenDescription::Kind::Article:
            for (const std::string_view line : description.lines) {
                text_ += Utf8Of437(line) + "\n";
            }
            text_is_ = "the page";
            break;
        case ScreenDescription::Kind::Menu:
            text_ = Utf8Of437(description.title);
            text_is_ = "the title";
            break;
        case ScreenDescription::Kind::End:
            break;
    }
}

void SdlBackend::CopyText()
{
    if (text_.empty()) {
        return;
    }
    if (SDL_SetClipboardText(text_.c_str()) != 0) {
        Notice(std::string("cannot copy (") + SDL_GetError() + ")");
        return;
    }
    Notice(text_is_ + " copied");
}

void SdlBackend::RunTimers(KeyBuffer& keys)
{
    keys_in_.PushRepeats(NowUs(), keys);
    if (notice_until_ms_ != 0 && SDL_GetTicks64() >= notice_until_ms_) {
        window_->SetNotice("");
        notice_until_ms_ = 0;
    }
}

Cursor SdlBackend::CursorNow() const
{
    return CursorAt(std::chrono::microseconds(NowUs() - started_us_));
}

bool SdlBackend::WaitEvent(SDL_Event& event, const Display& display)
{
    std::optional<sdl::Microseconds> until_us = keys_in_.NextRepeat();
    auto no_later_than = [&until_us](sdl::Microseconds at) {
        until_us = std::min(until_us.value_or(at), at);
    };
    if (notice_until_ms_ != 0) {
        no_later_than(static_cast<sdl::Microseconds>(notice_until_ms_) * 1000);
    }
    if (display.mode == VideoMode::Text) {
        const auto since_start = std::chrono::microseconds(NowUs() - started_us_);
        no_later_than(
            started_us_ +
            std::chrono::ceil<std::chrono::microseconds>(NextCursorChange(since_start)).count());
    }
    std::optional<Uint64> until_ms;
    if (until_us) {
        until_ms = static_cast<Uint64>((*until_us + 999) / 1000);
    }
    if (!until_ms) {
        return SDL_WaitEvent(&event) != 0;
    }
    const Uint64 now = SDL_GetTicks64();
    const int timeout_ms = *until_ms > now ? static_cast<int>(*until_ms - now) : 0;
    return SDL_WaitEventTimeout(&event, timeout_ms) != 0;
}

bool SdlBackend::Take(const SDL_Event& event, const Display& display, KeyBuffer& keys)
{
    if (Handle(event, display, keys).quit) {
        quit_seen_ = true;
        return false;
    }
    return true;
}

std::optional<int> SdlBackend::TakeWaiting(const Display& display, KeyBuffer& keys)
{
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        if (!Take(event, display, keys)) {
            return kQuitCode;
        }
    }
    RunTimers(keys);
    return std::nullopt;
}

void SdlBackend::Shutdown()
{
    if (!window_) {
        return;
    }
    sound_.Close();
    window_.reset();
    SDL_Quit();
}

}  // namespace

std::unique_ptr<Backend> MakeWindowBackend(const Options& options,
                                           const std::atomic<std::uint16_t>& master_volume,
                                           std::string& error)
{
    // The window shows nothing of the volume.
    static_cast<void>(master_volume);
    auto refuse = [&error](const char* reason) {
        error = std::string("mag: cannot open a window (") + reason + "); try --headless";
        SDL_Quit();
        return nullptr;
    };
    {
        const sdl::QuietStandardError quiet;
        if (SDL_Init(SDL_INIT_VIDEO) != 0) {
            return refuse(SDL_GetError());
        }
    }
    sdl::EndRunOnHangUp();
    // With no display to be found SDL falls back to a driver that shows nothing, and the
    // reader would wait for keys nobody can press.
    const std::string_view driver = SDL_GetCurrentVideoDriver();
    if ((driver == "offscreen" || driver == "dummy") &&
        SDL_GetHint(SDL_HINT_VIDEODRIVER) == nullptr) {
        return refuse("no display found");
    }
    std::string reason;
    std::unique_ptr<sdl::Window> window = sdl::Window::Open(options, reason);
    if (!window) {
        return refuse(reason.c_str());
    }
    LeaveOwnConsole();
    // Keys arrive as key events only; no text input and no input method in between.
    SDL_StopTextInput();
    return std::make_unique<SdlBackend>(std::move(window), options);
}

}  // namespace platform

#if defined(__SANITIZE_ADDRESS__)
// Under the sanitizers, LeakSanitizer asks for this list at start. The session bus library that
// SDL opens keeps a buffer until the process ends, so a window ended by SIGTERM would be
// reported as a leak and exit with 1 instead of 0; that library's allocations are left out.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions()
{
    return "leak:libdbus-1.so\n";
}
#endif
