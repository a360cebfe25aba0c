#include "platform/music/card.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/music/module_player.h"

namespace music {
namespace {

constexpr std::uint64_t kOne = std::uint64_t{1} << 32;
// A voice at full volume on one side, playing a full-scale sample, sums to 2^15 * 2^11; four of
// them, as eight channels spread over two sides give at full volume, reach the output's 2^15.
constexpr int kMixShift = 13;

std::uint64_t Fixed(std::uint32_t address)
{
    return std::uint64_t{address} << 32;
}

// Frames until `position`, moving by `step`, reaches `target` (which lies ahead of it).
int FramesUntil(std::uint64_t position, std::uint64_t target, std::uint64_t step)
{
    if (step == 0) {
        return INT_MAX;
    }
    const std::uint64_t frames = (target - position + step - 1) / step;
    return frames > INT_MAX ? INT_MAX : static_cast<int>(frames);
}

// Mixes `frames` frames of one voice: linear interpolation between the byte under the position
// and the next one, which is `next_byte` on the block's last byte (kEdge) and the memory's
// next byte before it.
template <bool kRamp, bool kEdge>
void MixRun(const std::int8_t* data, std::uint64_t& position, std::uint64_t step, std::int32_t* mix,
            int frames, std::int32_t& gain_left, std::int32_t& gain_right, std::int32_t step_left,
            std::int32_t step_right, int next_byte)
{
    std::uint64_t p = position;
    std::int32_t left = kRamp ? gain_left : gain_left >> 16;
    std::int32_t right = kRamp ? gain_right : gain_right >> 16;
    for (int frame = 0; frame < frames; ++frame) {
        const std::uint64_t byte = p >> 32;
        const std::int32_t s0 = data[byte];
        const std::int32_t s1 = kEdge ? next_byte : data[byte + 1];
        const auto fraction = static_cast<std::int32_t>((p >> 16) & 0xFFFF);
        const std::int32_t sample = s0 * 256 + (((s1 - s0) * fraction) >> 8);
        if (kRamp) {
            mix[2 * frame] += sample * (left >> 16);
            mix[2 * frame + 1] += sample * (right >> 16);
            left += step_left;
            right += step_right;
        } else {
            mix[2 * frame] += sample * left;
            mix[2 * frame + 1] += sample * right;
        }
        p += step;
    }
    position = p;
    if (kRamp) {
        gain_left = left;
        gain_right = right;
    }
}

}  // namespace

Card::Card(const SampleMemory& memory) : memory_(memory) {}

void Card::Reset()
{
    voices_.fill(Voice{});
    tails_.fill(Voice{});
}

void Card::Trigger(int voice_index, std::uint32_t address, std::uint32_t length_bytes)
{
    Voice& voice = voices_[voice_index];
    if (voice.state == State::kPlaying && (voice.gain.left | voice.gain.right) != 0) {
        Voice& tail = tails_[voice_index];
        tail = voice;
        StartRamp(tail, Gain{});
    }
    address = std::min(address, SampleMemory::kBytes);
    length_bytes = std::min(length_bytes, SampleMemory::kBytes - address);
    voice.position = Fixed(address);
    voice.block_end = address + length_bytes;
    voice.state = length_bytes == 0 ? State::kHeld : State::kPlaying;
    voice.gain = Gain{};
    voice.ramp_frames = 0;
    StartRamp(voice, TargetGain(voice));
}

void Card::SetLoop(int voice_index, std::uint32_t address, std::uint32_t length_bytes)
{
    Voice& voice = voices_[voice_index];
    address = std::min(address, SampleMemory::kBytes);
    voice.loop_address = address;
    voice.loop_bytes = std::min(length_bytes, SampleMemory::kBytes - address);
    if (voice.state == State::kHeld && voice.loop_bytes > 2) {
        voice.state = State::kPlaying;
        voice.position = Fixed(voice.loop_address);
        voice.block_end = voice.loop_address + voice.loop_bytes;
    }
}

void Card::SetPeriod(int voice_index, std::uint16_t period)
{
    Voice& voice = voices_[voice_index];
    if (period == 0) {
        voice.step = 0;
        return;
    }
    const double bytes_per_frame = kAmigaClockHz / period / kOutputHz;
    voice.step = static_cast<std::uint64_t>(std::llround(bytes_per_frame * 4294967296.0));
}

void Card::SetVolume(int voice_index, int volume)
{
    voices_[voice_index].volume = std::clamp(volume, 0, kMaxVolume);
}

void Card::SetPan(int voice_index, int left)
{
    voices_[voice_index].pan_left = std::clamp(left, 0, kPanRange);
}

bool Card::Sounding(int voice_index) const
{
    return voices_[voice_index].state == State::kPlaying;
}

Card::Gain Card::TargetGain(const Voice& voice)
{
    // Volume 64 at a full side is 2^11.
    const std::int32_t left = voice.volume * voice.pan_left / 4;
    const std::int32_t right = voice.volume * (kPanRange - voice.pan_left) / 4;
    return Gain{left << 16, right << 16};
}

void Card::StartRamp(Voice& voice, Gain target)
{
    voice.ramp_target = target;
    voice.ramp_frames = kRampFrames;
    voice.gain_step.left = (target.left - voice.gain.left) / kRampFrames;
    voice.gain_step.right = (target.right - voice.gain.right) / kRampFrames;
}

bool Card::NextBlock(Voice& voice) const
{
    if (voice.loop_bytes <= 2) {
        voice.state = State::kHeld;
        return false;
    }
    const std::uint64_t overshoot =
        (voice.position - Fixed(voice.block_end)) % Fixed(voice.loop_bytes);
    voice.position = Fixed(voice.loop_address) + overshoot;
    voice.block_end = voice.loop_address + voice.loop_bytes;
    return true;
}

int Card::NextByte(const Voice& voice) const
{
    return voice.loop_bytes > 2 ? memory_.Data()[voice.loop_address] : 0;
}

void Card::MixVoice(Voice& voice, std::int32_t* mix, int frames) const
{
    const std::int8_t* data = memory_.Data();
    int done = 0;
    while (done < frames && voice.state == State::kPlaying) {
        const std::uint64_t end = Fixed(voice.block_end);
        if (voice.position >= end) {
            if (!NextBlock(voice)) {
                break;
            }
            continue;
        }
        const bool ramp = voice.ramp_frames > 0;
        int run = frames - done;
        if (ramp) {
            run = std::min(run, voice.ramp_frames);
        }
        const bool edge = voice.position >= end - kOne;
        run = std::min(run, FramesUntil(voice.position, edge ? end : end - kOne, voice.step));
        const bool silent = !ramp && (voice.gain.left | voice.gain.right) == 0;
        if (silent || mix == nullptr) {
            voice.position += voice.step * static_cast<std::uint64_t>(run);
            if (ramp) {
                voice.gain.left += voice.gain_step.left * run;
                voice.gain.right += voice.gain_step.right * run;
                voice.ramp_frames -= run;
                if (voice.ramp_frames == 0) {
                    voice.gain = voice.ramp_target;
                }
            }
            done += run;
            continue;
        }
        std::int32_t* out = mix + 2 * done;
        if (ramp) {
            if (edge) {
                MixRun<true, true>(data, voice.position, voice.step, out, run, voice.gain.left,
                                   voice.gain.right, voice.gain_step.left, voice.gain_step.right,
                                   NextByte(voice));
            } else {
                MixRun<true, false>(data, voice.position, voice.step, out, run, voice.gain.left,
                                    voice.gain.right, voice.gain_step.left, voice.gain_step.right,
                                    0);
            }
            voice.ramp_frames -= run;
            if (voice.ramp_frames == 0) {
                voice.gain = voice.ramp_target;
            }
        } else if (edge) {
            MixRun<false, true>(data, voice.position, voice.step, out, run, voice.gain.left,
                                voice.gain.right, 0, 0, NextByte(voice));
        } else {
            MixRun<false, false>(data, voice.position, voice.step, out, run, voice.gain.left,
                                 voice.gain.right, 0, 0, 0);
        }
        done += run;
    }
}

void Card::MixAll(std::int32_t* mix, int frames)
{
    for (Voice& voice : voices_) {
        const Gain target = TargetGain(voice);
        if (target.left != voice.ramp_target.left || target.right != voice.ramp_target.right) {
            StartRamp(voice, target);
        }
        MixVoice(voice, mix, frames);
    }
    for (Voice& tail : tails_) {
        if (tail.state != State::kPlaying) {
            continue;
        }
        MixVoice(tail, mix, frames);
        if (tail.ramp_frames == 0) {
            tail.state = State::kStopped;
        }
    }
}

void Card::Advance(std::uint32_t frames)
{
    while (frames > 0) {
        const std::uint32_t run = std::min<std::uint32_t>(frames, INT_MAX);
        MixAll(nullptr, static_cast<int>(run));
        frames -= run;
    }
}

void Card::Mix(std::span<std::int16_t> interleaved)
{
    const int frames =
        static_cast<int>(std::min<std::size_t>(interleaved.size() / 2, kMaxMixFrames));
    std::fill_n(mix_.begin(), 2 * frames, 0);
    MixAll(mix_.data(), frames);
    for (int index = 0; index < 2 * frames; ++index) {
        interleaved[index] =
            static_cast<std::int16_t>(std::clamp(mix_[index] >> kMixShift, INT16_MIN, INT16_MAX));
    }
}

}  // namespace music
