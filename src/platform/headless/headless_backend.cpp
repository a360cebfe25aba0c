#include "platform/headless/headless_backend.h"

#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "files/output_file.h"
#include "files/shown_text.h"
#include "music/output_rate.h"
#include "music/wav_file.h"
#include "platform/headless/key_script.h"
#include "platform/host/screenshot.h"
#include "platform/host/stop_signals.h"
#include "platform/pc/cursor_blink.h"
#include "platform/pc/frame_clock.h"
#include "platform/pc/module_player.h"

namespace platform {
namespace {

constexpr int kCannotWrite = 4;
constexpr int kStopped = 0;

// Ctrl+C, SIGTERM and SIGHUP end a headless run as they end a window's: at the next frame or key
// wait, cleanly, with its outputs closed whole and exit code 0.
std::atomic<bool> stop_requested{false};

extern "C" void RequestStop(int signal_number)
{
    static_cast<void>(signal_number);
    stop_requested.store(true);
}

void StopOnSignals()
{
    OnStopSignals(RequestStop);
}

// Samples of output in the first `frames` frames, counted exactly so that the music keeps step
// with the frames.
std::int64_t SamplesBeforeFrame(std::int64_t frames)
{
    return UnitsInFrames(frames, music::kOutputHz);
}

class HeadlessBackend final : public Backend {
public:
    HeadlessBackend(std::vector<ScriptedKey> keys, std::vector<ShotRequest> shots,
                    const std::atomic<std::uint16_t>& master_volume)
        : keys_(keys.begin(), keys.end()), shots_(std::move(shots)), master_volume_(master_volume)
    {
    }

    bool OpenOutputs(const Options& options, std::string& error)
    {
        if (!options.trace_path.empty() && !trace_.Open(options.trace_path)) {
            error = "mag: cannot write " + trace_.Error();
            return false;
        }
        if (!options.audio_out_path.empty() &&
            !audio_out_.Open(options.audio_out_path, music::kOutputHz, error)) {
            error = "mag: cannot write " + error;
            return false;
        }
        return true;
    }

    std::optional<int> WaitFrame(const Display& display, KeyBuffer& keys) override
    {
        return PassFrame(display, keys);
    }

    std::optional<int> WaitForKeys(const Display& display, KeyBuffer& keys) override
    {
        if (!outputs_written_) {
            return kCannotWrite;
        }
        if (stop_requested.load()) {
            return kStopped;
        }
        if (keys_.empty()) {
            std::fprintf(stderr,
                         "mag: no keys left, and the reader waits for a key (frame %" PRId64 ")\n",
                         frame_);
            constexpr int kNoKeysLeft = 3;
            return kNoKeysLeft;
        }
        // A key due at a later frame: the frames until then pass as a monitor's do while the
        // reader waits, and the key is pressed at the start of its frame.
        if (keys_.front().frame && *keys_.front().frame > frame_) {
            while (keys.Empty()) {
                if (const std::optional<int> end = PassFrame(display, keys)) {
                    return end;
                }
            }
            return std::nullopt;
        }
        keys.Push(keys_.front().scan_code);
        keys_.pop_front();
        return std::nullopt;
    }

    void KeyRead(std::uint8_t scan_code) override { frame_keys_.push_back(scan_code); }

    void StartSound(platform::ModulePlayer& player) override
    {
        player_ = &player;
        sound_from_frame_ = frame_;
    }

    void StopSound() override { player_ = nullptr; }

    void Finish(const Display& display, int exit_code) override
    {
        static_cast<void>(exit_code);
        if (!frame_ended_) {
            EndFrame(display);
        }
        for (const ShotRequest& shot : shots_) {
            if (!shot.frame) {
                Shoot(display, shot.path);
            } else if (*shot.frame > frame_) {
                // A screenshot asked for and not made is an output not written.
                std::fprintf(stderr, "mag: no screenshot %s: the run ended at frame %" PRId64 "\n",
                             files::Shown(shot.path).c_str(), frame_);
                outputs_written_ = false;
            }
        }
        // A file whose write failed was said then; its close fails for the same reason.
        if (std::string error; !audio_out_.Close(error) && !audio_failed_) {
            CannotWrite(error);
        }
        if (const bool said = trace_.Failed(); trace_.IsOpen() && !trace_.Close() && !said) {
            CannotWrite(trace_.Error());
        }
    }

    bool OutputsWritten() const override { return outputs_written_; }

private:
    // The frame now running ends and the next begins, with the keys due at its start.
    std::optional<int> PassFrame(const Display& display, KeyBuffer& keys)
    {
        if (stop_requested.load()) {
            return kStopped;
        }
        EndFrame(display);
        if (!outputs_written_) {
            frame_ended_ = true;
            return kCannotWrite;
        }
        RenderAudio(frame_ + 1);
        if (!outputs_written_) {
            return kCannotWrite;
        }
        ++frame_;
        frame_keys_.clear();
        while (!keys_.empty() && keys_.front().frame && *keys_.front().frame <= frame_) {
            keys.Push(keys_.front().scan_code);
            keys_.pop_front();
        }
        return std::nullopt;
    }

    // The frame now running ends: its trace line and screenshots show the display as it stands.
    void EndFrame(const Display& display)
    {
        if (frame_ < 1) {
            return;
        }
        for (const ShotRequest& shot : shots_) {
            if (shot.frame && *shot.frame == frame_) {
                Shoot(display, shot.path);
            }
        }
        if (trace_.IsOpen() && outputs_written_ && !trace_.Write(TraceLine(display))) {
            CannotWrite(trace_.Error());
        }
    }

    void Shoot(const Display& display, const std::string& path)
    {
        std::string error;
        if (!WriteScreenshot(display, CursorNow(), path, error)) {
            CannotWrite(error);
        }
    }

    // `error` is "PATH: REASON". Said once per output; the run ends at the next wait.
    void CannotWrite(const std::string& error)
    {
        std::fprintf(stderr, "mag: cannot write %s\n", error.c_str());
        outputs_written_ = false;
    }

    std::string TraceLine(const Display& display)
    {
        const auto colours = ShownColours(display);
        char palette[16 * 3 * 2 + 1] = {};
        for (std::size_t i = 0; i < colours.size(); ++i) {
            std::snprintf(palette + i * 6, 7, "%02x%02x%02x", colours[i][0], colours[i][1],
                          colours[i][2]);
        }
        char head[256];
        std::snprintf(head, sizeof head,
                      "{\"frame\":%" PRId64
                      ",\"mode\":\"%s\",\"palette\":\"%s\",\"screen\":\"%016" PRIx64
                      "\",\"volume\":%u,\"keys\":[",
                      frame_, display.mode == VideoMode::Graphics ? "graphics" : "text", palette,
                      ScreenHash(display), static_cast<unsigned>(master_volume_.load()));
        std::string line = head;
        for (std::size_t i = 0; i < frame_keys_.size(); ++i) {
            char key[8];
            std::snprintf(key, sizeof key, "%s\"0x%02X\"", i == 0 ? "" : ",", frame_keys_[i]);
            line += key;
        }
        line += "]}\n";
        return line;
    }

    // The text mode's cursor as the frame now running shows it: the virtual clock is the
    // frames' own.
    Cursor CursorNow() const
    {
        constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
        return CursorAt(std::chrono::nanoseconds(UnitsInFrames(frame_, kNanosPerSecond)));
    }

    // Hashing the screen is the costly part of a trace line, so it is done again only when
    // something may have changed it.
    std::uint64_t ScreenHash(const Display& display)
    {
        const Cursor cursor = CursorNow();
        const DisplayStamp stamp = StampOf(display, cursor);
        if (!hash_valid_ || stamp != hashed_stamp_) {
            RenderIndices(display, cursor, image_);
            hash_ = HashIndices(image_.pixels);
            hashed_stamp_ = stamp;
            hash_valid_ = true;
        }
        return hash_;
    }

    // Renders the music of the frames up to `frames` into the WAV file.
    void RenderAudio(std::int64_t frames)
    {
        if (player_ == nullptr || !audio_out_.IsOpen()) {
            return;
        }
        const std::int64_t count = SamplesBeforeFrame(frames - sound_from_frame_) -
                                   SamplesBeforeFrame(frames - 1 - sound_from_frame_);
        audio_buffer_.resize(static_cast<std::size_t>(count) * 2);
        player_->Render(audio_buffer_);
        if (std::string error; outputs_written_ && !audio_out_.Write(audio_buffer_, error)) {
            CannotWrite(error);
            audio_failed_ = true;
        }
    }

    std::deque<ScriptedKey> keys_;
    std::vector<ShotRequest> shots_;
    const std::atomic<std::uint16_t>& master_volume_;
    files::OutputFile trace_;
    music::WavFile audio_out_;
    bool outputs_written_ = true;
    bool audio_failed_ = false;
    // The frame now running has had its trace line and screenshots already, as a failure to
    // write one of them ended the run.
    bool frame_ended_ = false;
    std::vector<std::int16_t> audio_buffer_;
    platform::ModulePlayer* player_ = nullptr;
    std::int64_t sound_from_frame_ = 0;
    std::int64_t frame_ = 0;
    std::vector<std::uint8_t> frame_keys_;
    IndexImage image_;
    bool hash_valid_ = false;
    std::uint64_t hash_ = 0;
    DisplayStamp hashed_stamp_;
};

}  // namespace

std::unique_ptr<Backend> MakeHeadlessBackend(const Options& options,
                                             const std::atomic<std::uint16_t>& master_volume,
                                             std::string& error, int& exit_code)
{
    auto keys = ParseKeyScript(options.keys, error);
    if (!keys) {
        constexpr int kBadCommandLine = 2;
        exit_code = kBadCommandLine;
        return nullptr;
    }
    auto backend =
        std::make_unique<HeadlessBackend>(std::move(*keys), options.shots, master_volume);
    if (!backend->OpenOutputs(options, error)) {
        exit_code = kCannotWrite;
        return nullptr;
    }
    StopOnSignals();
    return backend;
}

}  // namespace platform
