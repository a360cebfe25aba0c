#include "platform/headless/headless_backend.h"

#include <atomic>
#include <cinttypes>
#include <cstdio>
#include <cstring>
#include <deque>
#include <optional>
#include <vector>

#include "music/output_rate.h"
#include "music/wav_file.h"
#include "platform/frame_clock.h"
#include "platform/headless/key_script.h"
#include "platform/module_player.h"
#include "platform/screenshot.h"

namespace platform {
namespace {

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
        if (!options.trace_path.empty()) {
            trace_ = std::fopen(options.trace_path.c_str(), "w");
            if (trace_ == nullptr) {
                error = "mag: cannot write the trace: " + options.trace_path + ": " +
                        std::strerror(errno);
                return false;
            }
        }
        if (!options.audio_out_path.empty() &&
            !audio_out_.Open(options.audio_out_path, music::kOutputHz, error)) {
            error = "mag: cannot write the audio: " + error;
            return false;
        }
        return true;
    }

    ~HeadlessBackend() override
    {
        if (trace_ != nullptr) {
            std::fclose(trace_);
        }
    }

    std::optional<int> WaitFrame(const Display& display, KeyBuffer& keys) override
    {
        EndFrame(display);
        RenderAudio(frame_ + 1);
        ++frame_;
        frame_keys_.clear();
        while (!keys_.empty() && keys_.front().frame && *keys_.front().frame <= frame_) {
            keys.Push(keys_.front().scan_code);
            keys_.pop_front();
        }
        return std::nullopt;
    }

    std::optional<int> WaitForKeys(const Display& display, KeyBuffer& keys) override
    {
        static_cast<void>(display);
        if (keys_.empty()) {
            std::fprintf(stderr,
                         "mag: no keys left, and the reader waits for a key (frame %" PRId64 ")\n",
                         frame_);
            constexpr int kNoKeysLeft = 3;
            return kNoKeysLeft;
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
        EndFrame(display);
        for (const ShotRequest& shot : shots_) {
            if (!shot.frame) {
                Shoot(display, shot.path);
            } else if (*shot.frame > frame_) {
                std::fprintf(stderr, "mag: no screenshot %s: the run ended at frame %" PRId64 "\n",
                             shot.path.c_str(), frame_);
            }
        }
        if (std::string error; !audio_out_.Close(error)) {
            std::fprintf(stderr, "mag: cannot write the sound: %s\n", error.c_str());
        }
        if (trace_ != nullptr) {
            std::fclose(trace_);
            trace_ = nullptr;
        }
    }

private:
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
        if (trace_ != nullptr) {
            WriteTraceLine(display);
        }
    }

    void Shoot(const Display& display, const std::string& path)
    {
        std::string error;
        if (!WriteScreenshot(display, path, error)) {
            std::fprintf(stderr, "mag: cannot write the screenshot: %s\n", error.c_str());
        }
    }

    void WriteTraceLine(const Display& display)
    {
        const auto colours = ShownColours(display);
        char palette[16 * 3 * 2 + 1] = {};
        for (std::size_t i = 0; i < colours.size(); ++i) {
            std::snprintf(palette + i * 6, 7, "%02x%02x%02x", colours[i][0], colours[i][1],
                          colours[i][2]);
        }
        std::fprintf(trace_,
                     "{\"frame\":%" PRId64
                     ",\"mode\":\"%s\",\"palette\":\"%s\",\"screen\":\"%016" PRIx64
                     "\",\"volume\":%u,\"keys\":[",
                     frame_, display.mode == VideoMode::Graphics ? "graphics" : "text", palette,
                     ScreenHash(display), static_cast<unsigned>(master_volume_.load()));
        for (std::size_t i = 0; i < frame_keys_.size(); ++i) {
            std::fprintf(trace_, "%s\"0x%02X\"", i == 0 ? "" : ",", frame_keys_[i]);
        }
        std::fputs("]}\n", trace_);
    }

    // Hashing the screen is the costly part of a trace line, so it is done again only when
    // something may have changed it.
    std::uint64_t ScreenHash(const Display& display)
    {
        const DisplayStamp stamp = StampOf(display);
        if (!hash_valid_ || stamp != hashed_stamp_) {
            RenderIndices(display, image_);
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
        audio_out_.Write(audio_buffer_);
    }

    std::deque<ScriptedKey> keys_;
    std::vector<ShotRequest> shots_;
    const std::atomic<std::uint16_t>& master_volume_;
    std::FILE* trace_ = nullptr;
    music::WavFile audio_out_;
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
                                             std::string& error)
{
    auto keys = ParseKeyScript(options.keys, error);
    if (!keys) {
        return nullptr;
    }
    auto backend =
        std::make_unique<HeadlessBackend>(std::move(*keys), options.shots, master_volume);
    if (!backend->OpenOutputs(options, error)) {
        return nullptr;
    }
    return backend;
}

}  // namespace platform
