#include "modcompose/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "modcompose/notes.h"

namespace modcompose {
namespace {

constexpr double kPi = std::numbers::pi;
// The module stores a sample's length in 16-bit words.
constexpr int kMaxSampleBytes = 65'535 * 2;

// The hi-hat's six square waves, at the ratios of the classic analogue drum machine's
// (205.3, 304.4, 369.6, 522.7, 540 and 800 Hz): no two share a harmonic, so they clang.
constexpr std::array<double, 6> kMetalRatios = {1.0, 1.4827, 1.8003, 2.5460, 2.6303, 3.8967};

// xorshift32: tiny and the same on every machine, so a drum's noise never changes between builds.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed != 0 ? seed : 0x9e37'79b9u) {}

    // Uniform in [-1, 1).
    double Next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return static_cast<double>(state_) / 2'147'483'648.0 - 1.0;
    }

private:
    std::uint32_t state_;
};

// The usual two-pole filter of the audio cookbook; enough for shaping noise.
class Biquad {
public:
    enum class Type { kLowpass, kHighpass };

    Biquad(Type type, double corner_hz, double q, double rate_hz)
    {
        const double w = 2 * kPi * std::min(corner_hz, 0.45 * rate_hz) / rate_hz;
        const double alpha = std::sin(w) / (2 * q);
        const double c = std::cos(w);
        const double a0 = 1 + alpha;
        const double edge = type == Type::kLowpass ? (1 - c) / 2 : (1 + c) / 2;
        b0_ = edge / a0;
        b1_ = (type == Type::kLowpass ? 2 : -2) * edge / a0;
        b2_ = edge / a0;
        a1_ = -2 * c / a0;
        a2_ = (1 - alpha) / a0;
    }

    double Run(double x)
    {
        const double y = b0_ * x + b1_ * x1_ + b2_ * x2_ - a1_ * y1_ - a2_ * y2_;
        x2_ = x1_;
        x1_ = x;
        y2_ = y1_;
        y1_ = y;
        return y;
    }

private:
    double b0_ = 1, b1_ = 0, b2_ = 0, a1_ = 0, a2_ = 0;
    double x1_ = 0, x2_ = 0, y1_ = 0, y2_ = 0;
};

// The sample's shape in samples at the instrument's note.
struct Frame {
    double rate_hz = 0;
    int head = 0;  // samples before the loop, or all of them
    int loop = 0;  // samples in the loop, 0 for none
};

// Falls from 1 at t = 0 like exp(-t / tau), but reaches 0 exactly at `end`: whatever it shapes
// lands on its settled value where the loop begins, or on silence where the sample ends, so
// neither clicks.
double Settle(double t, double tau, double end)
{
    if (t >= end) {
        return 0;
    }
    const double floor = std::exp(-end / tau);
    return (std::exp(-t / tau) - floor) / (1 - floor);
}

double Attack(double t, double attack)
{
    return attack > 0 && t < attack ? t / attack : 1;
}

int EvenSamples(double ms, double rate_hz)
{
    return 2 * static_cast<int>(std::lround(ms * rate_hz / 2000));
}

// The level envelope every kind shares: the attack, then the fall towards the sustain level,
// which the loop holds.
double Level(const Instrument& in, const Frame& f, int t)
{
    const double ms = 1000.0 / f.rate_hz;
    const double fall = in.sustain + (1 - in.sustain) * Settle(t * ms, in.decay_ms, f.head * ms);
    return Attack(t * ms, in.attack_ms) * fall;
}

// A sweep from `start` to `end` that is over by the time the loop begins.
double Sweep(const Instrument& in, const Frame& f, int t, double start, double end)
{
    const double ms = 1000.0 / f.rate_hz;
    return end + (start - end) * Settle(t * ms, in.sweep_ms, f.head * ms);
}

// Over a loop each frequency is moved to a whole number of cycles, so that the loop's last
// sample runs on into its first.
double Snap(double hz, const Frame& f)
{
    return f.loop == 0 ? hz : std::round(hz * f.loop / f.rate_hz) * f.rate_hz / f.loop;
}

// The detune of copy `v` of `voices`, spread evenly between -detune and +detune.
double VoiceCents(const Instrument& in, int v)
{
    const int voices = static_cast<int>(in.voices);
    return voices > 1 ? in.detune * (2.0 * v / (voices - 1) - 1) : 0;
}

std::vector<double> VoiceHz(const Instrument& in, const Frame& f)
{
    std::vector<double> hz;
    for (int v = 0; v < static_cast<int>(in.voices); ++v) {
        hz.push_back(Snap(f.rate_hz / in.cycle * std::exp2(VoiceCents(in, v) / 1200), f));
    }
    return hz;
}

struct Partial {
    double amplitude = 0;
    double phase = 0;
};

Partial WavePartial(Wave wave, int k, double width)
{
    const bool odd = k % 2 == 1;
    switch (wave) {
        case Wave::kSine:
            return {k == 1 ? 1.0 : 0.0, 0};
        case Wave::kSaw:
            return {1.0 / k, 0};
        case Wave::kSquare:
            return {odd ? 1.0 / k : 0.0, 0};
        case Wave::kTriangle:
            return {odd ? ((k / 2) % 2 == 0 ? 1.0 : -1.0) / (k * k) : 0.0, 0};
        case Wave::kPulse:
            return {std::sin(kPi * k * width) / k, kPi / 2};
    }
    return {};
}

double LowpassGain(double hz, double corner_hz, double q)
{
    if (corner_hz <= 0) {
        return 1;
    }
    const double x = hz / corner_hz;
    return 1 / std::sqrt((1 - x * x) * (1 - x * x) + (x / q) * (x / q));
}

// A tone is summed from its harmonics below the sample's Nyquist frequency, each through the
// lowpass as the sweep stands at that moment.
std::vector<double> RenderTone(const Instrument& in, const Frame& f)
{
    const std::vector<double> voice_hz = VoiceHz(in, f);
    Rng rng(in.seed);
    std::vector<double> voice_phase;
    for (std::size_t v = 0; v < voice_hz.size(); ++v) {
        voice_phase.push_back(v == 0 ? 0 : kPi * rng.Next());
    }
    const double sub_hz = Snap(f.rate_hz / in.cycle / 2, f);
    const double start = in.cutoff_start < 0 ? in.cutoff : in.cutoff_start;
    std::vector<double> out(static_cast<std::size_t>(f.head + f.loop));
    for (std::size_t t = 0; t < out.size(); ++t) {
        const int ti = static_cast<int>(t);
        const double corner = in.cutoff > 0 ? Sweep(in, f, ti, start, in.cutoff) : 0;
        double y = 0;
        for (std::size_t v = 0; v < voice_hz.size(); ++v) {
            const double w = 2 * kPi * voice_hz[v] / f.rate_hz;
            for (int k = 1; k * voice_hz[v] < f.rate_hz / 2; ++k) {
                const Partial p = WavePartial(in.wave, k, in.width);
                if (p.amplitude != 0) {
                    y += p.amplitude * LowpassGain(k * voice_hz[v], corner, in.q) *
                         std::sin(k * (w * ti + voice_phase[v]) + p.phase);
                }
            }
        }
        y += in.sub * std::sin(2 * kPi * sub_hz / f.rate_hz * ti);
        out[t] = y * Level(in, f, ti);
    }
    return out;
}

// Two sines, the modulator's output added to the carrier's phase; the index falls from
// `index_start` to `index`, which is what makes a bell ring bright and then mellow.
std::vector<double> RenderFm(const Instrument& in, const Frame& f)
{
    const std::vector<double> voice_hz = VoiceHz(in, f);
    const double start = in.index_start < 0 ? in.index : in.index_start;
    std::vector<double> out(static_cast<std::size_t>(f.head + f.loop));
    for (std::size_t t = 0; t < out.size(); ++t) {
        const int ti = static_cast<int>(t);
        const double index = Sweep(in, f, ti, start, in.index);
        double y = 0;
        for (const double hz : voice_hz) {
            const double modulator_hz = Snap(hz * in.ratio, f);
            const double modulator = std::sin(2 * kPi * modulator_hz / f.rate_hz * ti);
            y += std::sin(2 * kPi * hz / f.rate_hz * ti + index * modulator);
        }
        out[t] = y * Level(in, f, ti);
    }
    return out;
}

// A plucked string: a burst of noise runs round a delay line of one cycle, through a
// symmetric three-tap lowpass that dulls it a little on every pass without moving its pitch.
std::vector<double> RenderPluck(const Instrument& in, const Frame& f)
{
    const int period = static_cast<int>(in.cycle);
    Rng rng(in.seed);
    std::vector<double> out(static_cast<std::size_t>(f.head));
    double smooth = 0;
    double mean = 0;
    for (int t = 0; t < period; ++t) {
        smooth += in.bright * (rng.Next() - smooth);
        out[static_cast<std::size_t>(t)] = smooth;
        mean += smooth / period;
    }
    for (int t = 0; t < period; ++t) {
        out[static_cast<std::size_t>(t)] -= mean;
    }
    const double side = in.damp / 4;
    for (int t = period; t < f.head; ++t) {
        const auto at = [&](int back) { return t - back >= 0 ? out[t - back] : 0.0; };
        out[static_cast<std::size_t>(t)] =
            side * at(period - 1) + (1 - 2 * side) * at(period) + side * at(period + 1);
    }
    for (int t = 0; t < f.head; ++t) {
        out[static_cast<std::size_t>(t)] *= Level(in, f, t);
    }
    return out;
}

// A drum: a sine whose pitch falls from `freq` to `freq_end`, and filtered noise with its own
// decay, plus a short tick of raw noise for the beater.
std::vector<double> RenderDrum(const Instrument& in, const Frame& f)
{
    Rng rng(in.seed);
    std::vector<Biquad> filters;
    if (in.hp > 0) {
        filters.emplace_back(Biquad::Type::kHighpass, in.hp, 0.707, f.rate_hz);
    }
    if (in.lp > 0) {
        filters.emplace_back(Biquad::Type::kLowpass, in.lp, 0.707, f.rate_hz);
    }
    const double ms = 1000.0 / f.rate_hz;
    const double end = f.head * ms;
    std::vector<double> out(static_cast<std::size_t>(f.head));
    double phase = 0;
    for (int t = 0; t < f.head; ++t) {
        const double hz = in.freq_end + (in.freq - in.freq_end) * std::exp(-t * ms / in.sweep_ms);
        phase += 2 * kPi * hz / f.rate_hz;
        double hiss = rng.Next();
        for (Biquad& filter : filters) {
            hiss = filter.Run(hiss);
        }
        double y = std::sin(phase) * Settle(t * ms, in.decay_ms, end) +
                   in.noise * hiss * Settle(t * ms, in.noise_decay_ms, end) +
                   in.click * rng.Next() * std::exp(-t * ms / 1.5);
        if (in.drive > 0) {
            y = std::tanh(in.drive * y) / std::tanh(in.drive);
        }
        out[static_cast<std::size_t>(t)] = y * Attack(t * ms, in.attack_ms);
    }
    return out;
}

// A cymbal or hi-hat: six square waves at clashing ratios and some noise, highpassed.
std::vector<double> RenderMetal(const Instrument& in, const Frame& f)
{
    Rng rng(in.seed);
    Biquad low_cut(Biquad::Type::kHighpass, std::max(in.hp, 20.0), 0.707, f.rate_hz);
    Biquad low_cut_again(Biquad::Type::kHighpass, std::max(in.hp, 20.0), 0.707, f.rate_hz);
    std::vector<double> out(static_cast<std::size_t>(f.head));
    for (int t = 0; t < f.head; ++t) {
        double squares = 0;
        for (const double ratio : kMetalRatios) {
            const double cycles = in.freq * ratio * t / f.rate_hz;
            squares += cycles - std::floor(cycles) < 0.5 ? 1 : -1;
        }
        const double y = (1 - in.noise) * squares / kMetalRatios.size() + in.noise * rng.Next();
        out[static_cast<std::size_t>(t)] = low_cut_again.Run(low_cut.Run(y)) * Level(in, f, t);
    }
    return out;
}

std::vector<double> Render(const Instrument& in, const Frame& f)
{
    switch (in.kind) {
        case Kind::kTone:
            return RenderTone(in, f);
        case Kind::kFm:
            return RenderFm(in, f);
        case Kind::kPluck:
            return RenderPluck(in, f);
        case Kind::kDrum:
            return RenderDrum(in, f);
        case Kind::kMetal:
            return RenderMetal(in, f);
        case Kind::kEmpty:
            break;
    }
    return {};
}

// Every sample is scaled to the full 8 bits, which keeps the quantisation noise as low as the
// format allows; how loud it plays is the instrument's volume.
std::vector<std::int8_t> Quantize(const std::vector<double>& wave)
{
    double peak = 0;
    for (const double y : wave) {
        peak = std::max(peak, std::abs(y));
    }
    std::vector<std::int8_t> data(wave.size());
    if (peak == 0) {
        return data;
    }
    for (std::size_t i = 0; i < wave.size(); ++i) {
        data[i] =
            static_cast<std::int8_t>(std::clamp(std::lround(wave[i] * 127 / peak), -128L, 127L));
    }
    return data;
}

}  // namespace

std::optional<Sample> Synthesize(const Instrument& in, SynthesisError& error)
{
    if (in.kind == Kind::kEmpty) {
        return Sample{};
    }
    const int cycle = static_cast<int>(in.cycle);
    if (cycle % 2 != 0) {
        error = {"cycle", "cycle must be an even number of samples"};
        return std::nullopt;
    }
    if (in.sustain > 0 && in.loop_ms == 0) {
        error = {"sustain", "sustain needs a loop to hold it"};
        return std::nullopt;
    }
    Frame f;
    f.rate_hz = NoteRateHz(in.note);
    f.head = EvenSamples(in.length_ms, f.rate_hz);
    if (in.loop_ms > 0) {
        // Whole cycles, and an even count of them when the sub-octave needs two cycles to repeat.
        const int unit = in.sub > 0 ? 2 * cycle : cycle;
        f.loop =
            unit * std::max(1, static_cast<int>(std::lround(in.loop_ms * f.rate_hz / 1000 / unit)));
    }
    // Snapped to whole cycles, the copy nearest the middle must still differ from it by one at
    // least, or the chorus would vanish into a louder unison.
    double finest_cents = in.detune;
    for (int v = 0; v < static_cast<int>(in.voices); ++v) {
        const double cents = std::abs(VoiceCents(in, v));
        finest_cents = cents > 1e-9 ? std::min(finest_cents, cents) : finest_cents;
    }
    const double cycles_apart = f.loop / in.cycle * (std::exp2(finest_cents / 1200) - 1);
    if (in.voices > 1 && in.detune > 0 && f.loop > 0 && cycles_apart < 0.5) {
        const double shortest_ms = 0.5 / (cycles_apart / f.loop) / f.rate_hz * 1000;
        error = {"detune", "the detune is too fine for the loop: make loop=" +
                               std::to_string(static_cast<int>(std::ceil(shortest_ms))) +
                               " or longer"};
        return std::nullopt;
    }
    const int bytes = f.head + f.loop;
    if (bytes < 2) {
        error = {"length", "the sample is empty: give it a length"};
        return std::nullopt;
    }
    if (bytes > kMaxSampleBytes) {
        error = {"length", "the sample takes " + std::to_string(bytes) +
                               " bytes, more than a module's " + std::to_string(kMaxSampleBytes)};
        return std::nullopt;
    }
    Sample sample;
    sample.data = Quantize(Render(in, f));
    if (f.loop > 0) {
        sample.loop_start = f.head;
        sample.loop_length = f.loop;
    } else {
        // A player that finishes a one-shot sample keeps repeating its first word.
        sample.data[0] = 0;
        sample.data[1] = 0;
    }
    return sample;
}

}  // namespace modcompose
