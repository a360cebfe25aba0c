#pragma once

// The sound card, in software: 20 voices that play 8-bit samples out of the card's own memory,
// and the mixer that reads their registers and sums them into 16-bit stereo at 48 kHz.
//
// A voice plays a block of sample memory from its start to its end; when the block is over
// it goes on with the loop block its registers name at that moment, or falls silent when there
// is none (a loop of at most two bytes). The replayer therefore gives a note its first block
// (Trigger) and the loop that follows it (SetLoop) separately, and may name another sample's
// loop while the first block still plays: that loop is heard once the block is over, and a
// voice that fell silent takes it up at once.
//
// The mixer interpolates linearly between neighbouring samples. A change of volume or of pan
// is ramped over kRampFrames output frames, and a note that starts while the voice still
// sounds fades the old sound out over the same time while the new one fades in, so neither
// clicks; a block that ends with no loop to follow holds its last byte and fades it out over
// the same time, so a sample that ends on a loud byte does not click either. Volumes are 0 to
// 64. A full-scale voice at volume 64 wholly on one side peaks at -6 dBFS, the level other
// players of the format give it; the rare moments when the voices together pass full scale go
// through the limiter, after the output stage.
//
// A voice plays no faster than its fastest period, 113 unless the replayer says otherwise: the
// Amiga's sound chip cannot fetch its samples faster than that, so a ProTracker period below
// it (a note above B-3 reads 0 from the table, and a slide from there) sounds at 113. The PC
// trackers' notes go higher, and the card plays them: faster than period 74 a voice moves on by
// more than a byte a frame.

#include <array>
#include <cstdint>
#include <span>

#include "music/limiter.h"
#include "music/output_stage.h"
#include "music/sample_memory.h"
#include "music/voice_mix.h"

namespace music {

inline constexpr int kVoices = 20;
// The Amiga's sample clock, in which periods are counted: half the PAL colour clock of
// 7,093,790 Hz.
inline constexpr double kAmigaClockHz = 7'093'790.0 / 2;
// The Amiga's fastest period: its sound chip fetches no faster.
inline constexpr std::uint16_t kAmigaFastestPeriod = 113;

class Card {
public:
    static constexpr int kRampFrames = 48;
    static constexpr int kMaxMixFrames = kMaxRunFrames;
    static constexpr int kPanRange = 128;  // the left side's share of a voice

    explicit Card(SampleMemory& memory);

    // Every voice stopped and silent, centred, no loop; the output's filters at rest.
    void Reset();

    // Starts `voice` on the block of `length_bytes` at `address`, from its first byte.
    void Trigger(int voice, std::uint32_t address, std::uint32_t length_bytes);
    // The block the voice plays, over and over, once the current one is over.
    void SetLoop(int voice, std::uint32_t address, std::uint32_t length_bytes);
    // In Amiga periods, played no faster than the fastest period; 0 holds the voice where it is.
    void SetPeriod(int voice, std::uint16_t period);
    // The smallest period a voice plays at from its next SetPeriod on: 113 after power-on.
    void SetFastestPeriod(std::uint16_t period) { fastest_period_ = period; }
    void SetVolume(int voice, int volume);
    // `left` of kPanRange goes to the left side, the rest to the right.
    void SetPan(int voice, int left);

    // The processor's write into the card's memory while it plays (ProTracker's EFx): the
    // byte at `address` becomes its ones' complement, heard from the next frame mixed.
    void InvertSampleByte(std::uint32_t address);

    // Whether `voice` plays a block now (it may still be at volume 0).
    bool Sounding(int voice) const;

    // Mixes the voices into `interleaved` (left, right, ...), at most kMaxMixFrames frames,
    // overwriting what it holds.
    void Mix(std::span<std::int16_t> interleaved);
    // Moves the voices on by `frames` output frames as Mix would, without a sound.
    void Advance(std::uint32_t frames);
    // The frames the limiter has lowered since Reset.
    std::uint64_t LimitedFrames() const { return limiter_.LimitedFrames(); }

private:
    enum class State : std::uint8_t { Stopped, Playing, Held };

    struct Voice {
        // Registers.
        std::uint32_t loop_address = 0;
        std::uint32_t loop_bytes = 0;
        std::uint64_t step = 0;  // bytes per output frame, 32.32 fixed point
        int volume = 0;
        int pan_left = kPanRange / 2;
        // Where it plays.
        State state = State::Stopped;
        std::uint64_t position = 0;  // byte address, 32.32 fixed point
        std::uint32_t block_end = 0;
        // The gain it sounds at (16 a volume step, in 16.16 fixed point), and the ramp towards
        // its volume register's.
        std::int32_t gain = 0;
        std::int32_t gain_step = 0;
        std::int32_t ramp_target = 0;
        int ramp_frames = 0;
    };

    // The voices are mixed mono into one bus per pan position (the channels' placement uses
    // two), and each bus is spread over the sides once: half the work of mixing in stereo.
    struct Bus {
        int pan_left = 0;
        std::array<float, kMaxMixFrames> mix{};
    };

    // What a voice left sounding when its block ended with no loop: its last byte at its gain,
    // fading to nothing.
    struct Fade {
        float level = 0;
        float step = 0;
        int frames = 0;
        int pan_left = 0;
        int from_frame = 0;  // of the run being mixed, where the block ended
    };

    static std::int32_t TargetGain(const Voice& voice);
    static void StartRamp(Voice& voice, std::int32_t target);
    bool NextBlock(Voice& voice, Fade& fade) const;
    int NextByte(const Voice& voice) const;
    // Without `mix`, only moves the voice on; an end with no loop starts `fade`.
    void MixVoice(Voice& voice, Fade& fade, float* mix, int frames) const;
    static void MixFade(Fade& fade, float* mix, int frames);
    float* BusFor(int pan_left, int frames);
    void MixAll(bool into_buses, int frames);

    SampleMemory& memory_;
    std::array<Voice, kVoices> voices_{};
    // The old sound of each voice, fading out after a new note started on it.
    std::array<Voice, kVoices> tails_{};
    // The ends' fades, of the voices and then of the old sounds.
    std::array<Fade, 2 * kVoices> fades_{};
    std::uint16_t fastest_period_ = kAmigaFastestPeriod;
    std::array<Bus, kVoices> buses_{};
    int buses_used_ = 0;
    const Bus silence_{};
    std::array<float, kMaxMixFrames> left_{};
    std::array<float, kMaxMixFrames> right_{};
    OutputStage output_stage_;
    Limiter limiter_;
};

}  // namespace music
