// The window backend. SDL gives the window, the keyboard and the sound device; the frames are
// paced by the 59.94 Hz frame clock and never by the monitor, so a fade of 64 frames lasts
// 1.068 s on any screen. Each frame wait presents the display as it stands (vsync only stops
// tearing, and goes off when it holds frames back), then sleeps until the frame's deadline and
// takes the keys that came meanwhile into the buffer. A key wait sleeps on the event queue. Keys
// are physical keys, mapped to PC scan codes; Alt+Enter, F11 and F12 belong to the port and never
// reach the reader. Closing the window and the signals that SDL turns into a quit event (Ctrl+C,
// SIGTERM, and SIGHUP by way of SIGTERM) end the run at once: the wait that sees them says so.

#include "platform/sdl/sdl_backend.h"

#include <SDL.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/frame_clock.h"
#include "platform/screenshot.h"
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

// The first free name of mag-0001.png to mag-9999.png in the current folder.
std::optional<std::string> FreeScreenshotName()
{
    constexpr int kMostShots = 9999;
    for (int n = 1; n <= kMostShots; ++n) {
        char name[32];
        std::snprintf(name, sizeof name, "mag-%04d.png", n);
        std::error_code error;
        if (!std::filesystem::exists(name, error) && !error) {
            return name;
        }
    }
    return std::nullopt;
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
    // What one event means for the reader: the run is to end, or a key for its buffer.
    struct Outcome {
        bool quit = false;
        std::optional<std::uint8_t> key;
    };
    Outcome Handle(const SDL_Event& event, const Display& display);
    std::optional<std::uint8_t> KeyDown(const SDL_KeyboardEvent& key, const Display& display);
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
    if (SDL_WaitEvent(&event) != 0 && !Take(event, display, keys)) {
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
    // After a start-up failure the message stays on the screen until a key, as on the PC.
    constexpr int kStartUpFailure = 1;
    bool done = exit_code != kStartUpFailure;
    while (!done) {
        window_->Show(display);
        SDL_Event event;
        if (SDL_WaitEvent(&event) == 0) {
            break;
        }
        const Outcome outcome = Handle(event, display);
        done = outcome.quit || outcome.key.has_value();
    }
    Shutdown();
}

SdlBackend::Outcome SdlBackend::Handle(const SDL_Event& event, const Display& display)
{
    switch (event.type) {
        case SDL_QUIT:
            return {.quit = true, .key = std::nullopt};
        case SDL_KEYDOWN:
            return {.quit = false, .key = KeyDown(event.key, display)};
        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_CLOSE:
                    return {.quit = true, .key = std::nullopt};
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    window_->SizeChanged({event.window.data1, event.window.data2});
                    break;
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
    const bool enter = usage == SDL_SCANCODE_RETURN || usage == SDL_SCANCODE_KP_ENTER;
    // The port's keys act once per press, not per repeat.
    if (usage == SDL_SCANCODE_F11 || (enter && (key.keysym.mod & KMOD_ALT) != 0)) {
        if (key.repeat == 0) {
            window_->ToggleFullscreen();
        }
        return std::nullopt;
    }
    if (usage == SDL_SCANCODE_F12) {
        if (key.repeat == 0) {
            const std::optional<std::string> name = FreeScreenshotName();
            std::string error = "no free name from mag-0001.png to mag-9999.png";
            if (!name || !WriteScreenshot(display, *name, error)) {
                std::fprintf(stderr, "mag: cannot save a screenshot (%s)\n", error.c_str());
            }
        }
        return std::nullopt;
    }
    const std::optional<std::uint8_t> scan_code = sdl::PcScanCode(usage);
    if (!scan_code || !sdl::ReachesKeyBuffer(*scan_code)) {
        return std::nullopt;
    }
    return scan_code;
}

bool SdlBackend::Take(const SDL_Event& event, const Display& display, KeyBuffer& keys)
{
    const Outcome outcome = Handle(event, display);
    if (outcome.quit) {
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
