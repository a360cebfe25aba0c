// The test modules of the shared corpus that carry a recording of the tracker on their right
// side and play the test on their left: heard with each channel wholly on its side, the two
// sides agree in level (within 3 dB) and pitch (within 30 cents) in at least 98% of the 10 ms
// windows where they sound. Some recordings run up to 1.5% slower than the tracker did, in
// pitch as in time: the sides are lined up in both before they are compared. They line up to a
// millisecond and no closer, and where a note starts or stops the tracker's sound chip does
// what the card does not (below): a window's level is the recording's nearest within a
// millisecond, and its pitch is read only where the recording's level holds still around it.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>
#include <string>
#include <vector>

#include "music/engine.h"
#include "music/output_rate.h"

namespace music_test {
namespace {

constexpr int kWindowFrames = music::kOutputHz / 100;
// A window sounds where either side comes within 24 dB of the recording's loudest window:
// the recordings are 8-bit samples, which hold little more than their own noise below that.
constexpr double kSoundingRange = 16;
constexpr double kLevelDecibels = 3;
constexpr double kPitchCents = 30;
constexpr double kAgreeingShare = 0.98;
// The card ramps a step of the volume over a millisecond, and the tracker writes the sound
// chip's registers at moments of its own within the tick (in TempoChange's recording, a
// slide's new volume comes 0.4 ms earlier in its tick than a new note's). Across a step of
// 12 dB or more (a volume of 16 slid to 4, or 4 to a new note at 64) that much moves a
// window's level by up to 8 dB: a window's level is compared with the recording's over the
// same window moved by up to kNearFrames either way, in steps of kNearStepFrames, the nearest.
constexpr int kNearFrames = music::kOutputHz / 1000;
constexpr int kNearStepFrames = kNearFrames / 4;
// A pitch is read over kSpectrumFrames (43 ms, more than four windows). Near a note's start or
// end the reading is the louder neighbour's, and the start is where the tracker's sound chip
// and the card differ: the chip holds the voice's last value, at the note's volume, until it
// has fetched the new sample (3.9 ms at each note start in TempoChange's recording), while the
// card starts the sample at once. So the pitch of a window is read only where the recording's
// level over it and its two neighbours lies within kStillDecibels; the still windows after a
// start read the note's pitch.
constexpr double kStillDecibels = 12;

struct Sides {
    std::vector<float> left;
    std::vector<float> right;
};

Sides Render(const std::vector<std::uint8_t>& file, double seconds)
{
    music::Engine engine;
    EXPECT_EQ(engine.Load(file), music::LoadResult::Ok);
    engine.SetSeparation(100);
    const std::atomic<std::uint16_t> master{
        music::LoadedMasterVolume(engine.LoadedModule().channels)};
    std::vector<std::int16_t> sound(2 * static_cast<std::size_t>(seconds * music::kOutputHz));
    engine.Render(sound, master);
    // What lies below 40 Hz is left out: a recording carries an offset of its own, whose
    // steps the output's DC blocker turns into slow tails that are no part of the playing.
    constexpr double kPole = 1 - 2 * std::numbers::pi * 40 / music::kOutputHz;
    Sides sides;
    double left_in = 0, left_out = 0, right_in = 0, right_out = 0;
    for (std::size_t frame = 0; frame < sound.size() / 2; ++frame) {
        left_out = sound[2 * frame] - left_in + kPole * left_out;
        left_in = sound[2 * frame];
        right_out = sound[2 * frame + 1] - right_in + kPole * right_out;
        right_in = sound[2 * frame + 1];
        sides.left.push_back(static_cast<float>(left_out));
        sides.right.push_back(static_cast<float>(right_out));
    }
    return sides;
}

// The side at a frame between two, by linear interpolation; silence outside it.
float At(const std::vector<float>& side, double frame)
{
    if (frame < 0 || frame + 1 >= static_cast<double>(side.size())) {
        return 0;
    }
    const auto index = static_cast<std::size_t>(frame);
    const auto between = static_cast<float>(frame - static_cast<double>(index));
    return side[index] + (side[index + 1] - side[index]) * between;
}

// The right side resampled so that its frame n lies at the left's n: right(n * stretch + shift).
std::vector<float> LinedUp(const std::vector<float>& right, double stretch, double shift,
                           std::size_t frames)
{
    std::vector<float> lined(frames);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        lined[frame] = At(right, static_cast<double>(frame) * stretch + shift);
    }
    return lined;
}

// The level of each millisecond of the whole sound, then of a few bands an octave apart
// (200 Hz to 6.4 kHz, band-pass filters), each divided by its mean: a pitch that moves shows in
// the bands as a level does.
constexpr int kBands = 6;

std::vector<double> Normalised(std::vector<double> envelope)
{
    double total = 0;
    for (const double level : envelope) {
        total += level;
    }
    const double mean = total / static_cast<double>(std::max<std::size_t>(envelope.size(), 1));
    for (double& level : envelope) {
        level /= mean + 1e-9;
    }
    return envelope;
}

std::vector<std::vector<double>> BandEnvelopes(const std::vector<float>& side)
{
    constexpr int kFrames = music::kOutputHz / 1000;
    std::vector<std::vector<double>> bands;
    std::vector<double> whole(side.size() / kFrames);
    for (std::size_t frame = 0; frame < whole.size() * kFrames; ++frame) {
        whole[frame / kFrames] += std::fabs(side[frame]);
    }
    bands.push_back(Normalised(std::move(whole)));
    for (int band = 0; band < kBands; ++band) {
        const double w = 2 * std::numbers::pi * 200 * std::exp2(band) / music::kOutputHz;
        const double alpha = std::sin(w) / (2 * 1.4);
        const double a0 = 1 + alpha;
        const double b0 = alpha / a0;
        const double a1 = -2 * std::cos(w) / a0;
        const double a2 = (1 - alpha) / a0;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        std::vector<double> envelope(side.size() / kFrames);
        for (std::size_t frame = 0; frame < envelope.size() * kFrames; ++frame) {
            const double x = side[frame];
            const double y = b0 * x - b0 * x2 - a1 * y1 - a2 * y2;
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            envelope[frame / kFrames] += std::fabs(y);
        }
        bands.push_back(Normalised(std::move(envelope)));
    }
    return bands;
}

struct Alignment {
    double stretch = 1;
    double shift_frames = 0;
};

// The stretch (1 to 1.02) and shift (up to 60 ms either way) at which the right side's
// envelopes `first` to `last` follow the left's most closely.
// How closely the right side's envelopes `first` to `last`, stretched and shifted (in
// milliseconds), follow the left's: the sum of their correlations.
double Likeness(const std::vector<std::vector<double>>& left,
                const std::vector<std::vector<double>>& right, int first, int last, double stretch,
                int shift)
{
    double score = 0;
    for (int band = first; band <= last; ++band) {
        double product = 0;
        double left_energy = 0;
        double right_energy = 0;
        const auto& ours = left[band];
        const auto& theirs = right[band];
        for (std::size_t step = 0; step < ours.size(); ++step) {
            const long at = std::lround(static_cast<double>(step) * stretch) + shift;
            const double other = at >= 0 && at < static_cast<long>(theirs.size()) ? theirs[at] : 0;
            product += ours[step] * other;
            left_energy += ours[step] * ours[step];
            right_energy += other * other;
        }
        score += product / std::sqrt(left_energy * right_energy + 1e-9);
    }
    return score;
}

// The stretch (1 to 1.02) and shift (up to 60 ms either way) at which the right side's
// envelopes `first` to `last` follow the left's most closely: every 4 ms first, then each
// millisecond around the best.
Alignment LineUp(const std::vector<std::vector<double>>& left,
                 const std::vector<std::vector<double>>& right, int first, int last)
{
    constexpr int kCoarse = 4;
    Alignment best;
    double best_score = -1;
    for (int permille = 0; permille <= 20; ++permille) {
        const double stretch = 1 + permille / 1000.0;
        int coarse = 0;
        double coarse_score = -1;
        for (int shift = -60; shift <= 60; shift += kCoarse) {
            const double score = Likeness(left, right, first, last, stretch, shift);
            if (score > coarse_score) {
                coarse_score = score;
                coarse = shift;
            }
        }
        for (int shift = coarse - kCoarse + 1; shift < coarse + kCoarse; ++shift) {
            const double score = Likeness(left, right, first, last, stretch, shift);
            if (score > best_score) {
                best_score = score;
                best = {stretch, shift * music::kOutputHz / 1000.0};
            }
        }
    }
    return best;
}

double Rms(const std::vector<float>& side, std::size_t from, std::size_t frames)
{
    double sum = 0;
    for (std::size_t frame = from; frame < from + frames && frame < side.size(); ++frame) {
        sum += static_cast<double>(side[frame]) * side[frame];
    }
    return std::sqrt(sum / static_cast<double>(frames));
}

double Decibels(double rms, double reference)
{
    return 20 * std::log10((rms + 1) / (reference + 1));
}

// How far the left side's level over the window lies from the recording's, in dB: the nearest
// of the recording's windows moved by up to kNearFrames.
double LevelDifference(double left_rms, const std::vector<float>& right, std::size_t from)
{
    double nearest = Decibels(left_rms, Rms(right, from, kWindowFrames));
    for (long moved = -kNearFrames; moved <= kNearFrames; moved += kNearStepFrames) {
        const long at = static_cast<long>(from) + moved;
        if (at >= 0) {
            const double level =
                Decibels(left_rms, Rms(right, static_cast<std::size_t>(at), kWindowFrames));
            nearest = std::fabs(level) < std::fabs(nearest) ? level : nearest;
        }
    }
    return nearest;
}

// Whether the recording's level over the window and its two neighbours lies within
// kStillDecibels.
bool HoldsStill(const std::vector<float>& right, std::size_t window)
{
    double quietest = std::numeric_limits<double>::max();
    double loudest = 0;
    for (std::size_t beside = window > 0 ? window - 1 : 0; beside <= window + 1; ++beside) {
        const double rms = Rms(right, beside * kWindowFrames, kWindowFrames);
        quietest = std::min(quietest, rms);
        loudest = std::max(loudest, rms);
    }
    return Decibels(loudest, quietest) <= kStillDecibels;
}

// The magnitude spectrum of kSpectrumFrames around `centre` (a Hann window), read on a scale
// of kCentsPerStep from kLowestHz up: a radix-2 FFT of the frames.
constexpr int kSpectrumFrames = 2048;
constexpr double kLowestHz = 60;
constexpr int kCentsPerStep = 10;
constexpr int kSteps = 6 * 1200 / kCentsPerStep;  // six octaves: 60 Hz to 3.84 kHz
constexpr int kLargestShift = 1200 / kCentsPerStep;

std::vector<double> Spectrum(const std::vector<float>& side, std::size_t centre)
{
    std::vector<std::complex<double>> bins(kSpectrumFrames);
    const long start = static_cast<long>(centre) - kSpectrumFrames / 2;
    for (int frame = 0; frame < kSpectrumFrames; ++frame) {
        const long at = start + frame;
        const double sample = at >= 0 && at < static_cast<long>(side.size()) ? side[at] : 0;
        const double hann = 0.5 - 0.5 * std::cos(2 * std::numbers::pi * frame / kSpectrumFrames);
        bins[frame] = sample * hann;
    }
    for (std::size_t i = 1, j = 0; i < bins.size(); ++i) {
        std::size_t bit = bins.size() >> 1;
        for (; (j & bit) != 0; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(bins[i], bins[j]);
        }
    }
    for (std::size_t length = 2; length <= bins.size(); length <<= 1) {
        const std::complex<double> turn = std::polar(1.0, -2 * std::numbers::pi / length);
        for (std::size_t first = 0; first < bins.size(); first += length) {
            std::complex<double> twiddle = 1;
            for (std::size_t k = 0; k < length / 2; ++k) {
                const auto even = bins[first + k];
                const auto odd = bins[first + k + length / 2] * twiddle;
                bins[first + k] = even + odd;
                bins[first + k + length / 2] = even - odd;
                twiddle *= turn;
            }
        }
    }
    std::vector<double> scale(kSteps);
    for (int step = 0; step < kSteps; ++step) {
        const double hz = kLowestHz * std::exp2(step * kCentsPerStep / 1200.0);
        const double bin = hz * kSpectrumFrames / music::kOutputHz;
        const auto index = static_cast<std::size_t>(bin);
        const double between = bin - static_cast<double>(index);
        const double magnitude =
            std::abs(bins[index]) * (1 - between) + std::abs(bins[index + 1]) * between;
        scale[step] = std::sqrt(magnitude);
    }
    return scale;
}

// How far the right side's spectrum lies above the left's, in cents: the shift (up to an
// octave either way) at which the two correlate best, refined between its neighbours.
double PitchShift(const std::vector<float>& left, const std::vector<float>& right,
                  std::size_t centre)
{
    const std::vector<double> a = Spectrum(left, centre);
    const std::vector<double> b = Spectrum(right, centre);
    std::vector<double> score(2 * kLargestShift + 1);
    for (int shift = -kLargestShift; shift <= kLargestShift; ++shift) {
        double product = 0;
        double first = 0;
        double second = 0;
        for (int step = std::max(0, -shift); step < kSteps && step + shift < kSteps; ++step) {
            product += a[step] * b[step + shift];
            first += a[step] * a[step];
            second += b[step + shift] * b[step + shift];
        }
        score[shift + kLargestShift] = product / std::sqrt(first * second + 1e-9);
    }
    const auto best =
        static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
    double offset = 0;
    if (best > 0 && best < 2 * kLargestShift) {
        const double curve = score[best - 1] - 2 * score[best] + score[best + 1];
        offset = curve < 0 ? 0.5 * (score[best - 1] - score[best + 1]) / curve : 0;
    }
    return (best - kLargestShift + offset) * kCentsPerStep;
}

struct Agreement {
    int sounding = 0;
    int agreeing = 0;
    std::string first_disagreements;
};

Agreement Compare(const Sides& sides, const Alignment& alignment, double seconds)
{
    const std::size_t frames = sides.left.size();
    const std::vector<float> right =
        LinedUp(sides.right, alignment.stretch, alignment.shift_frames, frames);
    Agreement agreement;
    int reported = 0;
    const auto windows = static_cast<std::size_t>(seconds * 100);
    double loudest = 0;
    for (std::size_t window = 0; window < windows; ++window) {
        loudest = std::max(loudest, Rms(right, window * kWindowFrames, kWindowFrames));
    }
    for (std::size_t window = 0; window < windows; ++window) {
        const std::size_t from = window * kWindowFrames;
        const double left_rms = Rms(sides.left, from, kWindowFrames);
        const double right_rms = Rms(right, from, kWindowFrames);
        if (std::max(left_rms, right_rms) < loudest / kSoundingRange) {
            continue;
        }
        ++agreement.sounding;
        const double level = LevelDifference(left_rms, right, from);
        const bool still = HoldsStill(right, window);
        // The lined-up recording is read faster by the stretch, and so its pitch is raised
        // back to the tracker's.
        const double cents = still ? PitchShift(sides.left, right, from + kWindowFrames / 2) : 0;
        if (std::fabs(level) <= kLevelDecibels && std::fabs(cents) <= kPitchCents) {
            ++agreement.agreeing;
        } else if (reported++ < 12) {
            char pitch[40] = "not read";
            if (still) {
                std::snprintf(pitch, sizeof pitch, "%+.0f cents", cents);
            }
            char line[160];
            std::snprintf(line, sizeof line, "  %.2f s: level %+.1f dB, pitch %s\n",
                          static_cast<double>(window) / 100, level, pitch);
            agreement.first_disagreements += line;
        }
    }
    char line[120];
    std::snprintf(line, sizeof line, "  (lined up at stretch %.3f, shift %.1f ms)\n",
                  alignment.stretch, alignment.shift_frames * 1000 / music::kOutputHz);
    agreement.first_disagreements += line;
    return agreement;
}

TEST(Recording, EachTestModulePlaysAsItsRecordingOfTheTracker)
{
    const std::filesystem::path folder = std::filesystem::path(MAG_TESTDATA_DIR) / "mods";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << folder << " is not there";
    }
    const struct {
        const char* file;
        double seconds;  // how long its recording lasts
    } cases[] = {
        {"NoteDelay-NextRow.mod", 3.9}, {"PTRetrigger.mod", 2.0},         {"VibratoReset.mod", 5.7},
        {"ArpWraparound.mod", 3.1},     {"PatternDelaysRetrig.mod", 2.4}, {"finetune.mod", 5.8},
        {"TempoChange.mod", 1.8},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.file);
        std::ifstream in(folder / test.file, std::ios::binary);
        const std::vector<std::uint8_t> file{std::istreambuf_iterator<char>(in),
                                             std::istreambuf_iterator<char>()};
        const Sides sides = Render(file, test.seconds + 0.2);
        // Lined up by the level of the whole, and by that of the bands, whichever agrees the
        // better: the bands where the level holds still and the pitch moves.
        const auto left = BandEnvelopes(sides.left);
        const auto right = BandEnvelopes(sides.right);
        const Agreement by_level = Compare(sides, LineUp(left, right, 0, 0), test.seconds);
        const Agreement by_bands = Compare(sides, LineUp(left, right, 1, kBands), test.seconds);
        const Agreement& agreement = by_level.agreeing >= by_bands.agreeing ? by_level : by_bands;
        ASSERT_GT(agreement.sounding, 0);
        EXPECT_GE(agreement.agreeing, kAgreeingShare * agreement.sounding)
            << agreement.agreeing << " of " << agreement.sounding << " windows agree\n"
            << agreement.first_disagreements;
    }
}

}  // namespace
}  // namespace music_test
