// The window backend. SDL gives the window, the keyboard and the sound device; the frames are
// paced by the 59.94 Hz frame clock and never by the monitor, so a fade of 64 frames lasts
// 1.068 s on any screen. Each frame wait presents the display as it stands (vsync only stops
// tearing, and goes off when it holds frames back), then sleeps until the frame's deadline and
// takes the keys that came meanwhile into the buffer. A key wait sleeps on the event queue. Keys
// are physical keys, mapped to PC scan codes; a held key repeats as the PC's BIOS repeats it,
// made here from key down and key up (the host's own repeats are ignored). Alt+Enter, F11 and
// F12 belong to the port and never reach the reader. Closing the window and the signals that
// SDL turns into a quit event (Ctrl+C, SIGTERM, and SIGHUP by way of SIGTERM) end the run at
// once: the wait that sees them says so. The run's end, after the farewell or a start-up
// failure, keeps the window and its text screen until a key, a click or closing it.

#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/frame_clock.h"
#include "platform/key_repeat.h"
#include "platform/screenshot.h"
#include "platform/screenshot_folder.h"
#include "platform/sdl/hang_up.h"
#include "platform/sdl/quiet_standard_error.h"
#include "platform/sdl/scan_code_map.h"
#include "platform/sdl/sound_device.h"
#include "platform/sdl/vsync_watch.h"
#include "platform/sdl/window.h"

namespace platform {
namespace {

using Clock = FrameClock::Clock;

// Closing the window or a signal ends the run as the reader's own end does.
constexpr int kQuitCode = 0;

// How long a failure to save a screenshot stays in the window's title.
constexpr Uint64 kNoticeMs = 4000;

// Now on the clock of SDL's event timestamps, which count milliseconds.
KeyRepeat::Microseconds NowUs()
{
    return static_cast<KeyRepeat::Microseconds>(SDL_GetTicks64()) * 1000;
}

// The keys the window answers itself: F11 and Alt+Enter (fullscreen), F12 (a screenshot).
bool IsWindowKey(const SDL_KeyboardEvent& key)
{
    const SDL_Scancode usage = key.keysym.scancode;
    const bool enter = usage == SDL_SCANCODE_RETURN || usage == SDL_SCANCODE_KP_ENTER;
    return usage == SDL_SCANCODE_F11 || usage == SDL_SCANCODE_F12 ||
           (enter && (key.keysym.mod & KMOD_ALT) != 0);
}

class SdlBackend final : public Backend {
public:
    SdlBackend(std::unique_ptr<sdl::Window> window, const Options& options)
        : window_(std::move(window)), nosound_(options.nosound), clock_(Clock::now())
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
    void StartSound(platform::ModulePlayer& player) override;
    void StopSound() override { sound_.Close(); }
    void Finish(const Display& display, int exit_code) override;

private:
    // What one event means for the reader: the run is to end, or a key for its buffer; and
    // whether it was a press (of any key or button), which ends the wait at the run's end.
    struct Outcome {
        bool quit = false;
        std::optional<std::uint8_t> key;
        bool pressed = false;
    };
    Outcome Handle(const SDL_Event& event, const Display& display);
    std::optional<std::uint8_t> KeyDown(const SDL_KeyboardEvent& key, const Display& display);
    void SaveScreenshot(const Display& display);
    // Puts the repeats due by now into `keys`, and takes the title's notice back once its time
    // is up.
    void RunTimers(KeyBuffer& keys);
    // Waits for the next event, or until the next repeat or the notice's end; false when none
    // came.
    bool WaitEvent(SDL_Event& event);
    // Handles an event inside a wait of the reader: its key goes into the buffer; false for a
    // quit, which ends the run.
    bool Take(const SDL_Event& event, const Display& display, KeyBuffer& keys);
    // The same for every event waiting; the exit code of the run's end, if one came.
    std::optional<int> TakeWaiting(const Display& display, KeyBuffer& keys);
    void Shutdown();

    std::unique_ptr<sdl::Window> window_;
    sdl::SoundDevice sound_;
    bool nosound_ = false;
    FrameClock clock_;
    sdl::VsyncWatch vsync_watch_;
    KeyRepeat repeat_;
    // When the title's notice is taken back, in SDL's milliseconds; 0 for no notice.
    Uint64 notice_until_ms_ = 0;
    // The run ends because the window was closed or a signal came: nothing more is waited for.
    bool quit_seen_ = false;
};

std::optional<int> SdlBackend::WaitFrame(const Display& display, KeyBuffer& keys)
{
    // The deadline is fixed before presenting, so that a present which blocks cannot push it.
    const Clock::time_point deadline = clock_.NextRetrace(Clock::now());
    const Clock::time_point begin = Clock::now();
    if (window_->Show(display) && window_->Vsync()) {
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
    window_->Show(display);
    SDL_Event event;
    if (WaitEvent(event) && !Take(event, display, keys)) {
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
        window_->Show(display);
        SDL_Event event;
        if (WaitEvent(event)) {
            const Outcome outcome = Handle(event, display);
            done = outcome.quit || outcome.pressed;
        }
        RunTimers(ignored);
    }
    Shutdown();
}

SdlBackend::Outcome SdlBackend::Handle(const SDL_Event& event, const Display& display)
{
    switch (event.type) {
        case SDL_QUIT:
            return {.quit = true, .key = std::nullopt};
        case SDL_KEYDOWN:
            // The host's repeats are not the PC's: ours come from RunTimers.
            if (event.key.repeat != 0) {
                return {};
            }
            // The window's own keys (fullscreen, screenshot) are not the reader's: they leave
            // the farewell on the screen.
            return {.quit = false,
                    .key = KeyDown(event.key, display),
                    .pressed = !IsWindowKey(event.key)};
        case SDL_KEYUP:
            if (const auto scan_code = sdl::PcScanCode(event.key.keysym.scancode)) {
                repeat_.Up(*scan_code);
            }
            break;
        case SDL_MOUSEBUTTONDOWN:
            return {.quit = false, .key = std::nullopt, .pressed = true};
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
            window_->NeedRedraw();
            break;
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return {.quit = true, .key = std::nullopt};
                case SDL_WINDOWEVENT_FOCUS_LOST:
                    // Its key up goes to another window.
                    repeat_.ReleaseAll();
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

std::optional<std::uint8_t> SdlBackend::KeyDown(const SDL_KeyboardEvent& key,
                                                const Display& display)
{
    const SDL_Scancode usage = key.keysym.scancode;
    // The window's keys act once per press and never repeat.
    if (IsWindowKey(key)) {
        if (usage == SDL_SCANCODE_F12) {
            SaveScreenshot(display);
        } else {
            window_->ToggleFullscreen();
        }
        return std::nullopt;
    }
    const std::optional<std::uint8_t> scan_code = sdl::PcScanCode(usage);
    if (!scan_code) {
        return std::nullopt;
    }
    // On the PC any key held repeats, a Shift too, though only some reach the buffer.
    repeat_.Down(*scan_code, static_cast<KeyRepeat::Microseconds>(key.timestamp) * 1000);
    if (!sdl::ReachesKeyBuffer(*scan_code)) {
        return std::nullopt;
    }
    return scan_code;
}

void SdlBackend::SaveScreenshot(const Display& display)
{
    const std::filesystem::path folder = ScreenshotFolder(ProcessEnvironment());
    std::string error;
    const std::optional<std::filesystem::path> name = ClaimScreenshotName(folder, error);
    if (name && WriteScreenshot(display, name->string(), error)) {
        // Standard output is the console's, byte for byte.
        std::fprintf(stderr, "mag: screenshot saved as %s\n", name->c_str());
        return;
    }
    if (name) {
        // The empty file that claimed the name, and nothing else: the write left it as it was.
        std::error_code ignored;
        std::filesystem::remove(*name, ignored);
    }
    std::fprintf(stderr, "mag: cannot save a screenshot (%s)\n", error.c_str());
    // Started from the desktop, nobody sees standard error.
    window_->SetNotice("cannot save a screenshot (" + error + ")");
    notice_until_ms_ = SDL_GetTicks64() + kNoticeMs;
}

void SdlBackend::RunTimers(KeyBuffer& keys)
{
    while (const std::optional<std::uint8_t> key = repeat_.Due(NowUs())) {
        if (sdl::ReachesKeyBuffer(*key)) {
            // A full buffer loses the key, as the PC's does.
            keys.Push(*key);
        }
    }
    if (notice_until_ms_ != 0 && SDL_GetTicks64() >= notice_until_ms_) {
        window_->SetNotice("");
        notice_until_ms_ = 0;
    }
}

bool SdlBackend::WaitEvent(SDL_Event& event)
{
    std::optional<Uint64> until_ms;
    if (const std::optional<KeyRepeat::Microseconds> next = repeat_.Next()) {
        until_ms = static_cast<Uint64>((*next + 999) / 1000);
    }
    if (notice_until_ms_ != 0) {
        until_ms = std::min(until_ms.value_or(notice_until_ms_), notice_until_ms_);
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
    const Outcome outcome = Handle(event, display);
    if (outcome.quit) {
        quit_seen_ = true;
        return false;
    }
    if (outcome.key) {
        // A full buffer loses the key, as the PC's does.
        keys.Push(*outcome.key);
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
