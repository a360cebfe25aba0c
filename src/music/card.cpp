#include "music/card.h"

#include <algorithm>
#include <cmath>

#include "music/output_rate.h"
#include "music/output_samples.h"
#include "music/vector_paths.h"
#include "music/voice_mix.h"
#include "music/volume.h"

namespace music {
namespace {

constexpr std::uint64_t kOne = std::uint64_t{1} << 32;
constexpr std::int32_t kGainPerVolume = 16;
// A voice at full volume playing a full-scale sample adds 2^7 (the interpolated sample) *
// 2^10 (the gain) to its bus, exactly in floating point. Wholly on one side (2^7 of the pan)
// it reaches 2^14 of the output's 2^15: -6 dBFS.
constexpr int kMixShift = 7 + 10 + 7 - 14;
// Advance moves the voices on in runs no longer than this, so that no step times a run's
// frames overflows (a step is at most a few bytes a frame).
constexpr std::uint32_t kLongestAdvanceFrames = 1u << 24;
// The per-voice loop's vector path, where the processor has one.
const MixSteady kMixSteady = VectorMixSteady();

std::uint64_t Fixed(std::uint32_t address)
{
    return std::uint64_t{address} << 32;
}

// Frames until `position`, moving by `step`, reaches `target` (which lies ahead of it), at most
// `most` (1 or more). Most runs end where the mixer's buffer does, before the block's end comes:
// they are found without a division. (A step is a few bytes at most, and `most` below 2^24, so
// no product overflows.)
int FramesUntil(std::uint64_t position, std::uint64_t target, std::uint64_t step, int most)
{
    if (position + step * static_cast<std::uint64_t>(most - 1) < target) {
        return most;
    }
    const std::uint64_t frames = (target - position + step - 1) / step;
    return static_cast<int>(std::min<std::uint64_t>(frames, static_cast<std::uint64_t>(most)));
}

}  // namespace

Card::Card(SampleMemory& memory) : memory_(memory) {}

void Card::Reset()
{
    voices_.fill(Voice{});
    tails_.fill(Voice{});
    fades_.fill(Fade{});
    output_stage_.Reset();
    limiter_.Reset();
}

void Card::Trigger(int voice_index, std::uint32_t address, std::uint32_t length_bytes)
{
    Voice& voice = voices_[voice_index];
    if (voice.state == State::Playing && voice.gain != 0) {
        Voice& tail = tails_[voice_index];
        tail = voice;
        StartRamp(tail, 0);
    }
    address = std::min(address, SampleMemory::kBytes);
    length_bytes = std::min(length_bytes, SampleMemory::kBytes - address);
    voice.position = Fixed(address);
    voice.block_end = address + length_bytes;
    voice.state = length_bytes == 0 ? State::Held : State::Playing;
    voice.gain = 0;
    StartRamp(voice, TargetGain(voice));
}

void Card::SetLoop(int voice_index, std::uint32_t address, std::uint32_t length_bytes)
{
    Voice& voice = voices_[voice_index];
    address = std::min(address, SampleMemory::kBytes);
    voice.loop_address = address;
    voice.loop_bytes = std::min(length_bytes, SampleMemory::kBytes - address);
    if (voice.state == State::Held && voice.loop_bytes > 2) {
        voice.state = State::Playing;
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
    const double bytes_per_frame = kAmigaClockHz / std::max(period, fastest_period_) / kOutputHz;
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

void Card::InvertSampleByte(std::uint32_t address)
{
    memory_.Invert(address);
}

bool Card::Sounding(int voice_index) const
{
    return voices_[voice_index].state == State::Playing;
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

bool Card::NextBlock(Voice& voice, Fade& fade) const
{
    if (voice.loop_bytes <= 2) {
        voice.state = State::Held;
        const int last = memory_.Data()[voice.block_end - 1];
        fade.level = static_cast<float>(last * (voice.gain >> 16));
        fade.step = fade.level / kRampFrames;
        fade.frames = kRampFrames;
        fade.pan_left = voice.pan_left;
        return false;
    }
    const std::uint64_t overshoot =
        (voice.position - Fixed(voice.block_end)) % Fixed(voice.loop_bytes);
    voice.position = Fixed(voice.loop_address) + overshoot;
    voice.block_end = voice.loop_address + voice.loop_bytes;
    return true;
}

// The byte after the block's last: the loop's first, or with no loop the last one held.
int Card::NextByte(const Voice& voice) const
{
    return memory_.Data()[voice.loop_bytes > 2 ? voice.loop_address : voice.block_end - 1];
}

void Card::MixFade(Fade& fade, float* mix, int frames)
{
    const int run = std::min(frames - fade.from_frame, fade.frames);
    if (mix != nullptr) {
        float level = fade.level;
        for (int frame = fade.from_frame; frame < fade.from_frame + run; ++frame) {
            level -= fade.step;
            mix[frame] += level;
        }
    }
    fade.from_frame = 0;
    fade.frames -= run;
    fade.level = fade.frames == 0 ? 0.0f : fade.level - fade.step * static_cast<float>(run);
}

void Card::MixVoice(Voice& voice, Fade& fade, float* mix, int frames) const
{
    const std::int8_t* data = memory_.Data();
    int done = 0;
    while (done < frames && voice.state == State::Playing) {
        const std::uint64_t end = Fixed(voice.block_end);
        if (voice.position >= end) {
            if (!NextBlock(voice, fade)) {
                fade.from_frame = done;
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
        run = FramesUntil(voice.position, edge ? end : end - kOne, voice.step, run);
        if (mix == nullptr || (!ramp && voice.gain == 0)) {
            voice.position += voice.step * static_cast<std::uint64_t>(run);
            if (ramp) {
                voice.gain += voice.gain_step * run;
            }
        } else {
            float* out = mix + done;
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
            } else if (kMixSteady != nullptr && voice.step < kOne) {
                kMixSteady(data, voice.position, voice.step, out, run,
                           static_cast<float>(voice.gain >> 16));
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

float* Card::BusFor(int pan_left, int frames)
{
    for (int index = 0; index < buses_used_; ++index) {
        if (buses_[index].pan_left == pan_left) {
            return buses_[index].mix.data();
        }
    }
    Bus& bus = buses_[buses_used_++];
    bus.pan_left = pan_left;
    std::fill_n(bus.mix.begin(), frames, 0.0f);
    return bus.mix.data();
}

void Card::MixAll(bool into_buses, int frames)
{
    buses_used_ = 0;
    for (int index = 0; index < kVoices; ++index) {
        Voice& voice = voices_[index];
        const std::int32_t target = TargetGain(voice);
        if (target != voice.ramp_target) {
            StartRamp(voice, target);
        }
        if (voice.state == State::Playing) {
            MixVoice(voice, fades_[index], into_buses ? BusFor(voice.pan_left, frames) : nullptr,
                     frames);
        }
    }
    for (int index = 0; index < kVoices; ++index) {
        Voice& tail = tails_[index];
        if (tail.state != State::Playing) {
            continue;
        }
        MixVoice(tail, fades_[kVoices + index],
                 into_buses ? BusFor(tail.pan_left, frames) : nullptr, frames);
        if (tail.ramp_frames == 0) {
            tail.state = State::Stopped;
        }
    }
    for (Fade& fade : fades_) {
        if (fade.frames > 0) {
            MixFade(fade, into_buses ? BusFor(fade.pan_left, frames) : nullptr, frames);
        }
    }
}

void Card::Advance(std::uint32_t frames)
{
    while (frames > 0) {
        const std::uint32_t run = std::min(frames, kLongestAdvanceFrames);
        MixAll(false, static_cast<int>(run));
        frames -= run;
    }
}

void Card::Mix(std::span<std::int16_t> interleaved)
{
    const int frames =
        static_cast<int>(std::min<std::size_t>(interleaved.size() / 2, kMaxMixFrames));
    MixAll(true, frames);
    // The placement's two buses are spread over the sides by the output stage, group by group;
    // any further ones (other pans) are added to the sides first, which then go in as they are.
    constexpr float kScale = 1.0f / static_cast<float>(1 << kMixShift);
    const auto sides = static_cast<std::size_t>(frames);
    const Bus* first = buses_used_ > 0 ? &buses_[0] : &silence_;
    const Bus* second = buses_used_ > 1 ? &buses_[1] : &silence_;
    Spread spread = {
        .first = std::span(first->mix).first(sides),
        .second = std::span(second->mix).first(sides),
        .first_left = static_cast<float>(first->pan_left) * kScale,
        .second_left = static_cast<float>(second->pan_left) * kScale,
        .first_right = static_cast<float>(kPanRange - first->pan_left) * kScale,
        .second_right = static_cast<float>(kPanRange - second->pan_left) * kScale,
    };
    const std::span left = std::span(left_).first(sides);
    const std::span right = std::span(right_).first(sides);
    if (buses_used_ > 2) {
        spread.Into(left, right);
        for (int index = 2; index < buses_used_; ++index) {
            const Bus& bus = buses_[index];
            const float to_left = static_cast<float>(bus.pan_left) * kScale;
            const float to_right = static_cast<float>(kPanRange - bus.pan_left) * kScale;
            for (std::size_t frame = 0; frame < sides; ++frame) {
                const float sample = bus.mix[frame];
                left[frame] += sample * to_left;
                right[frame] += sample * to_right;
            }
        }
        spread = Spread::Sides(left, right);
    }
    const std::span output = interleaved.first(2 * sides);
    const float peak = output_stage_.Write(spread, left, right, output);
    if (limiter_.Process(left, right, peak)) {
        ToOutputSamples(left, right, output);
    }
}

}  // namespace music
