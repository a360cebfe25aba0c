#include "platform/music/card.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/music/module_player.h"

namespace music {
namespace {

constexpr std::uint64_t kOne = std::uint64_t{1} << 32;
constexpr std::int32_t kGainPerVolume = 16;
// A voice at full volume playing a full-scale sample adds 2^15 (the interpolated sample) *
// 2^10 (the gain) to its bus; forty such voices stay within 32 bits. Four of them wholly on
// one side (2^7 of the pan), as eight channels spread over two sides give at full volume,
// reach the output's 2^15.
constexpr int kMixShift = 15 + 10 + 7 + 2 - 15;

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

// Mixes `frames` frames of one voice into `mix`: linear interpolation between the byte under
// the position and the next one, which is `next_byte` on the block's last byte (kEdge) and
// the memory's next byte before it.
template <bool kRamp, bool kEdge>
void MixRun(const std::int8_t* data, std::uint64_t& position, std::uint64_t step, std::int32_t* mix,
            int frames, std::int32_t& gain, std::int32_t gain_step, int next_byte)
{
    std::uint64_t p = position;
    std::int32_t g = kRamp ? gain : gain >> 16;
    for (int frame = 0; frame < frames; ++frame) {
        const std::uint64_t byte = p >> 32;
        const std::int32_t s0 = data[byte];
        const std::int32_t s1 = kEdge ? next_byte : data[byte + 1];
        const auto fraction = static_cast<std::int32_t>(static_cast<std::uint32_t>(p) >> 16);
        const std::int32_t sample = ((s0 << 16) + (s1 - s0) * fraction) >> 8;
        if (kRamp) {
            mix[frame] += sample * (g >> 16);
            g += gain_step;
        } else {
            mix[frame] += sample * g;
        }
        p += step;
    }
    position = p;
    if (kRamp) {
        gain = g;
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
    if (voice.state == State::kPlaying && voice.gain != 0) {
        Voice& tail = tails_[voice_index];
        tail = voice;
        StartRamp(tail, 0);
    }
    address = std::min(address, SampleMemory::kBytes);
    length_bytes = std::min(length_bytes, SampleMemory::kBytes - address);
    voice.position = Fixed(address);
    voice.block_end = address + length_bytes;
    voice.state = length_bytes == 0 ? State::kHeld : State::kPlaying;
    voice.gain = 0;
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

std::int32_t Card::TargetGain(const Voice& voice)
{
    return voice.volume * kGainPerVolume << 16;
}

void Card::StartRamp(Voice& voice, std::int32_t target)
{
    voice.ramp_target = target;
    voice.ramp_frames = kRampFrames;
    voice.gain_step = (target - voice.gain) / kRampFrames;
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
        if (mix == nullptr || (!ramp && voice.gain == 0)) {
            voice.position += voice.step * static_cast<std::uint64_t>(run);
            if (ramp) {
                voice.gain += voice.gain_step * run;
            }
        } else {
            std::int32_t* out = mix + done;
            const int next = edge ? NextByte(voice) : 0;
            if (ramp && edge) {
                MixRun<true, true>(data, voice.position, voice.step, out, run, voice.gain,
                                   voice.gain_step, next);
            } else if (ramp) {
                MixRun<true, false>(data, voice.position, voice.step, out, run, voice.gain,
                                    voice.gain_step, next);
            } else if (edge) {
                MixRun<false, true>(data, voice.position, voice.step, out, run, voice.gain, 0,
                                    next);
            } else {
                MixRun<false, false>(data, voice.position, voice.step, out, run, voice.gain, 0,
                                     next);
            }
        }
        if (ramp) {
            voice.ramp_frames -= run;
            if (voice.ramp_frames == 0) {
                voice.gain = voice.ramp_target;
            }
        }
        done += run;
    }
}

std::int32_t* Card::BusFor(int pan_left, int frames)
{
    for (int index = 0; index < buses_used_; ++index) {
        if (buses_[index].pan_left == pan_left) {
            return buses_[index].mix.data();
        }
    }
    Bus& bus = buses_[buses_used_++];
    bus.pan_left = pan_left;
    std::fill_n(bus.mix.begin(), frames, 0);
    return bus.mix.data();
}

void Card::MixAll(bool into_buses, int frames)
{
    buses_used_ = 0;
    for (Voice& voice : voices_) {
        const std::int32_t target = TargetGain(voice);
        if (target != voice.ramp_target) {
            StartRamp(voice, target);
        }
        if (voice.state == State::kPlaying) {
            MixVoice(voice, into_buses ? BusFor(voice.pan_left, frames) : nullptr, frames);
        }
    }
    for (Voice& tail : tails_) {
        if (tail.state != State::kPlaying) {
            continue;
        }
        MixVoice(tail, into_buses ? BusFor(tail.pan_left, frames) : nullptr, frames);
        if (tail.ramp_frames == 0) {
            tail.state = State::kStopped;
        }
    }
}

void Card::Advance(std::uint32_t frames)
{
    while (frames > 0) {
        const std::uint32_t run = std::min<std::uint32_t>(frames, INT_MAX);
        MixAll(false, static_cast<int>(run));
        frames -= run;
    }
}

void Card::Mix(std::span<std::int16_t> interleaved)
{
    const int frames =
        static_cast<int>(std::min<std::size_t>(interleaved.size() / 2, kMaxMixFrames));
    MixAll(true, frames);
    // The sides in floating point, which the compiler can work on four frames at a time: the
    // buses' sums are exact in it, and so are the products and the scaling down. The
    // placement's two buses in one pass, any further ones (other pans) after.
    constexpr float kScale = 1.0f / static_cast<float>(1 << kMixShift);
    const Bus* first = buses_used_ > 0 ? &buses_[0] : &silence_;
    const Bus* second = buses_used_ > 1 ? &buses_[1] : &silence_;
    const float first_left = static_cast<float>(first->pan_left) * kScale;
    const float second_left = static_cast<float>(second->pan_left) * kScale;
    const float first_right = static_cast<float>(kPanRange - first->pan_left) * kScale;
    const float second_right = static_cast<float>(kPanRange - second->pan_left) * kScale;
    for (int frame = 0; frame < frames; ++frame) {
        const auto a = static_cast<float>(first->mix[frame]);
        const auto b = static_cast<float>(second->mix[frame]);
        left_[frame] = a * first_left + b * second_left;
        right_[frame] = a * first_right + b * second_right;
    }
    for (int index = 2; index < buses_used_; ++index) {
        const Bus& bus = buses_[index];
        const float to_left = static_cast<float>(bus.pan_left) * kScale;
        const float to_right = static_cast<float>(kPanRange - bus.pan_left) * kScale;
        for (int frame = 0; frame < frames; ++frame) {
            const auto sample = static_cast<float>(bus.mix[frame]);
            left_[frame] += sample * to_left;
            right_[frame] += sample * to_right;
        }
    }
    for (int frame = 0; frame < frames; ++frame) {
        interleaved[2 * frame] =
            static_cast<std::int16_t>(std::clamp(left_[frame], -32768.0f, 32767.0f));
        interleaved[2 * frame + 1] =
            static_cast<std::int16_t>(std::clamp(right_[frame], -32768.0f, 32767.0f));
    }
}

}  // namespace music
