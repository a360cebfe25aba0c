// mag_corpus_level: the level of this player's output against libxmp's, measured as the reader
// plays a module (the master volume its channel count gives, the reader's placement) and as
// libxmp plays it in its ProTracker mode with linear interpolation and XMP_PLAYER_MIX 50.
//
//   mag_corpus_level [FOLDER]          every module of FOLDER (the shared corpus by default),
//                                      30 s each: RMS of both, the difference, the share of
//                                      samples the limiter lowered, our peak and our DC
//   mag_corpus_level --song FILE       the whole song once through (our player): RMS, peak,
//                                      integrated loudness (LUFS, ITU-R BS.1770), limiter share
//   mag_corpus_level --wav FILE.wav    the same figures of a 16-bit stereo WAV file
//   mag_corpus_level --highs FILE FROM TO [HZ]
//                                      the energy above HZ (4 kHz by default) between FROM and
//                                      TO seconds, of both players, against their whole level

#include <xmp.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <vector>

#include "music/engine.h"
#include "music/output_rate.h"

namespace {

constexpr double kCorpusSeconds = 30;
constexpr double kSettleSeconds = 1;  // the DC is measured after it
constexpr std::size_t kChunkFrames = 1024;
constexpr double kFullScale = 32768;

struct Render {
    std::vector<std::int16_t> interleaved;
    std::uint64_t limited_frames = 0;
    int channels = 0;
    bool ok = false;
};

std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Ours, for `seconds`, or once through the song when `seconds` is 0.
Render RenderOurs(const std::vector<std::uint8_t>& file, double seconds)
{
    Render render;
    music::Engine engine;
    if (engine.Load(file) != music::LoadResult::Ok) {
        return render;
    }
    render.channels = engine.LoadedModule().channels;
    const std::atomic<std::uint16_t> master{music::LoadedMasterVolume(render.channels)};
    const auto frames = static_cast<std::size_t>(seconds * music::kOutputHz);
    std::vector<std::int16_t> chunk(2 * kChunkFrames);
    constexpr std::size_t kMostFrames = std::size_t{60} * 60 * music::kOutputHz;
    while (seconds > 0
               ? render.interleaved.size() / 2 < frames
               : engine.Song().EndsReached() == 0 && render.interleaved.size() / 2 < kMostFrames) {
        const std::size_t run = seconds > 0
                                    ? std::min(kChunkFrames, frames - render.interleaved.size() / 2)
                                    : kChunkFrames;
        const auto part = std::span(chunk).first(2 * run);
        engine.Render(part, master);
        render.interleaved.insert(render.interleaved.end(), part.begin(), part.end());
    }
    render.limited_frames = engine.LimitedFrames();
    render.ok = true;
    return render;
}

Render RenderLibxmp(const std::vector<std::uint8_t>& file, double seconds)
{
    Render render;
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, file.data(), static_cast<long>(file.size())) != 0) {
        xmp_free_context(context);
        return render;
    }
    xmp_start_player(context, music::kOutputHz, 0);
    xmp_set_player(context, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
    xmp_set_player(context, XMP_PLAYER_FLAGS, XMP_FLAGS_FX9BUG);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    xmp_set_player(context, XMP_PLAYER_MIX, 50);
    render.interleaved.resize(2 * static_cast<std::size_t>(seconds * music::kOutputHz));
    xmp_play_buffer(context, render.interleaved.data(),
                    static_cast<int>(render.interleaved.size() * sizeof(std::int16_t)), 0);
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
    render.ok = true;
    return render;
}

double Decibels(double ratio)
{
    return ratio > 0 ? 20 * std::log10(ratio) : -200;
}

// RMS of both sides together, in dBFS (a full-scale square wave is 0).
double Rms(std::span<const std::int16_t> interleaved)
{
    double sum = 0;
    for (const std::int16_t sample : interleaved) {
        sum += static_cast<double>(sample) * sample;
    }
    return Decibels(std::sqrt(sum / std::max<std::size_t>(interleaved.size(), 1)) / kFullScale);
}

// The same without each side's mean over the whole run: the level that is heard, where a
// player keeps a sample's offset (libxmp does; ours blocks it).
double AcRms(std::span<const std::int16_t> interleaved)
{
    double sum = 0;
    for (int side = 0; side < 2; ++side) {
        double side_sum = 0;
        double side_squares = 0;
        std::size_t count = 0;
        for (std::size_t index = side; index < interleaved.size(); index += 2) {
            side_sum += interleaved[index];
            side_squares += static_cast<double>(interleaved[index]) * interleaved[index];
            ++count;
        }
        const double mean = side_sum / std::max<std::size_t>(count, 1);
        sum += side_squares - mean * mean * static_cast<double>(count);
    }
    return Decibels(std::sqrt(std::max(sum, 0.0) / std::max<std::size_t>(interleaved.size(), 1)) /
                    kFullScale);
}

double Peak(std::span<const std::int16_t> interleaved)
{
    int peak = 0;
    for (const std::int16_t sample : interleaved) {
        peak = std::max(peak, std::abs(static_cast<int>(sample)));
    }
    return Decibels(peak / kFullScale);
}

// The larger of the two sides' means after the first second, in dBFS.
double Dc(std::span<const std::int16_t> interleaved)
{
    const std::size_t from = 2 * static_cast<std::size_t>(kSettleSeconds * music::kOutputHz);
    double worst = 0;
    for (int side = 0; side < 2; ++side) {
        double sum = 0;
        std::size_t count = 0;
        for (std::size_t index = from + side; index < interleaved.size(); index += 2) {
            sum += interleaved[index];
            ++count;
        }
        worst = std::max(worst, std::fabs(sum / std::max<std::size_t>(count, 1)));
    }
    return Decibels(worst / kFullScale);
}

struct Biquad {
    double b0, b1, b2, a1, a2;
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    double Run(double x)
    {
        const double y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Integrated loudness by ITU-R BS.1770-4: K-weighting (its coefficients at 48 kHz), 400 ms
// blocks every 100 ms, the absolute gate at -70 LUFS and the relative one 10 LU below.
double Lufs(std::span<const std::int16_t> interleaved)
{
    const std::size_t frames = interleaved.size() / 2;
    std::vector<double> power(frames);
    for (int side = 0; side < 2; ++side) {
        Biquad shelf{1.53512485958697, -2.69169618940638, 1.19839281085285, -1.69065929318241,
                     0.73248077421585};
        Biquad high_pass{1.0, -2.0, 1.0, -1.99004745483398, 0.99007225036621};
        for (std::size_t frame = 0; frame < frames; ++frame) {
            const double weighted =
                high_pass.Run(shelf.Run(interleaved[2 * frame + side] / kFullScale));
            power[frame] += weighted * weighted;
        }
    }
    constexpr std::size_t kBlock = music::kOutputHz * 4 / 10;
    constexpr std::size_t kStep = music::kOutputHz / 10;
    std::vector<double> blocks;
    for (std::size_t start = 0; start + kBlock <= frames; start += kStep) {
        double sum = 0;
        for (std::size_t frame = start; frame < start + kBlock; ++frame) {
            sum += power[frame];
        }
        blocks.push_back(sum / kBlock);
    }
    const auto loudness = [](double mean_square) { return -0.691 + 10 * std::log10(mean_square); };
    const auto gated_mean = [&](double gate) {
        double sum = 0;
        std::size_t count = 0;
        for (const double block : blocks) {
            if (block > 0 && loudness(block) > gate) {
                sum += block;
                ++count;
            }
        }
        return count == 0 ? 0.0 : sum / count;
    };
    const double relative_gate = loudness(gated_mean(-70)) - 10;
    return loudness(gated_mean(relative_gate));
}

// Energy above `hz` (a fourth-order Butterworth high-pass) of the two sides' sum, and the
// whole energy, between the frames given: in dBFS.
std::pair<double, double> Highs(std::span<const std::int16_t> interleaved, std::size_t from,
                                std::size_t to, double hz)
{
    const auto section = [hz](double q) {
        const double w = 2 * std::numbers::pi * hz / music::kOutputHz;
        const double alpha = std::sin(w) / (2 * q);
        const double a0 = 1 + alpha;
        const double c = std::cos(w);
        return Biquad{(1 + c) / 2 / a0, -(1 + c) / a0, (1 + c) / 2 / a0, -2 * c / a0,
                      (1 - alpha) / a0};
    };
    Biquad first = section(0.54119610);
    Biquad second = section(1.30656296);
    double highs = 0;
    double whole = 0;
    for (std::size_t frame = 0; frame < to && 2 * frame + 1 < interleaved.size(); ++frame) {
        const double mono = (interleaved[2 * frame] + interleaved[2 * frame + 1]) / 2 / kFullScale;
        const double high = second.Run(first.Run(mono));
        if (frame >= from) {
            highs += high * high;
            whole += mono * mono;
        }
    }
    const double count = static_cast<double>(to - from);
    return {10 * std::log10(highs / count + 1e-30), 10 * std::log10(whole / count + 1e-30)};
}

double Share(const Render& render)
{
    return 100.0 * static_cast<double>(render.limited_frames) /
           static_cast<double>(std::max<std::size_t>(render.interleaved.size() / 2, 1));
}

void PrintFigures(std::span<const std::int16_t> interleaved)
{
    std::printf("seconds %.1f  RMS %.1f dBFS  peak %.1f dBFS  loudness %.1f LUFS\n",
                static_cast<double>(interleaved.size()) / 2 / music::kOutputHz, Rms(interleaved),
                Peak(interleaved), Lufs(interleaved));
}

int Corpus(const std::filesystem::path& folder)
{
    std::vector<std::filesystem::path> files;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        std::string extension = entry.path().extension().string();
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (extension == ".mod") {
            files.push_back(entry.path());
        }
    }
    std::sort(files.begin(), files.end());
    // The difference is taken against libxmp's level without its DC, which ours has not.
    std::printf(
        "| module | channels | ours dBFS | libxmp dBFS | libxmp without DC | "
        "difference dB | limited %% | our peak dBFS | our DC dBFS | libxmp DC dBFS |\n"
        "|---|---|---|---|---|---|---|---|---|---|\n");
    std::vector<double> differences;
    std::uint64_t limited = 0;
    std::uint64_t frames = 0;
    double worst_dc = -200;
    for (const auto& path : files) {
        const auto bytes = ReadBytes(path);
        const Render ours = RenderOurs(bytes, kCorpusSeconds);
        const Render theirs = RenderLibxmp(bytes, kCorpusSeconds);
        const std::string name = path.filename().string();
        if (!ours.ok || !theirs.ok) {
            std::printf("| %s | refused by %s |\n", name.c_str(),
                        !ours.ok && !theirs.ok ? "both"
                        : !ours.ok             ? "ours"
                                               : "libxmp");
            continue;
        }
        const double difference = Rms(ours.interleaved) - AcRms(theirs.interleaved);
        differences.push_back(difference);
        limited += ours.limited_frames;
        frames += ours.interleaved.size() / 2;
        worst_dc = std::max(worst_dc, Dc(ours.interleaved));
        std::printf("| %s | %d | %.1f | %.1f | %.1f | %+.1f | %.3f | %.1f | %.1f | %.1f |\n",
                    name.c_str(), ours.channels, Rms(ours.interleaved), Rms(theirs.interleaved),
                    AcRms(theirs.interleaved), difference, Share(ours), Peak(ours.interleaved),
                    Dc(ours.interleaved), Dc(theirs.interleaved));
    }
    std::sort(differences.begin(), differences.end());
    const double median = differences.empty() ? 0 : differences[differences.size() / 2];
    std::printf(
        "\nmedian difference %+.2f dB over %zu modules; the limiter lowered %.4f%% of the "
        "frames; the largest DC %.1f dBFS\n",
        median, differences.size(),
        100.0 * static_cast<double>(limited) /
            static_cast<double>(std::max<std::uint64_t>(frames, 1)),
        worst_dc);
    return 0;
}

int Usage()
{
    std::fputs(
        "usage: mag_corpus_level [FOLDER] | --song FILE | --wav FILE.wav | "
        "--highs FILE FROM TO [HZ]\n",
        stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--song") == 0) {
        const Render ours = RenderOurs(ReadBytes(argv[2]), 0);
        if (!ours.ok) {
            return 1;
        }
        PrintFigures(ours.interleaved);
        std::printf("limited %.4f%% of the frames\n", Share(ours));
        return 0;
    }
    if (argc == 3 && std::strcmp(argv[1], "--wav") == 0) {
        // The canonical 44-byte header the player's WAV writer gives, then the samples.
        const auto bytes = ReadBytes(argv[2]);
        if (bytes.size() < 44) {
            return 1;
        }
        std::vector<std::int16_t> interleaved((bytes.size() - 44) / 2);
        std::memcpy(interleaved.data(), bytes.data() + 44, interleaved.size() * 2);
        PrintFigures(interleaved);
        return 0;
    }
    if ((argc == 5 || argc == 6) && std::strcmp(argv[1], "--highs") == 0) {
        const auto bytes = ReadBytes(argv[2]);
        const double from = std::atof(argv[3]);
        const double to = std::atof(argv[4]);
        const double hz = argc == 6 ? std::atof(argv[5]) : 4000;
        const auto first = static_cast<std::size_t>(from * music::kOutputHz);
        const auto last = static_cast<std::size_t>(to * music::kOutputHz);
        const Render ours = RenderOurs(bytes, to + 0.1);
        const Render theirs = RenderLibxmp(bytes, to + 0.1);
        if (!ours.ok || !theirs.ok) {
            return 1;
        }
        const auto [our_highs, our_whole] = Highs(ours.interleaved, first, last, hz);
        const auto [their_highs, their_whole] = Highs(theirs.interleaved, first, last, hz);
        std::printf(
            "%.2f-%.2f s above %.0f Hz: ours %.1f dBFS (whole %.1f), libxmp %.1f dBFS "
            "(whole %.1f); highs against the whole: ours %.1f dB, libxmp %.1f dB\n",
            from, to, hz, our_highs, our_whole, their_highs, their_whole, our_highs - our_whole,
            their_highs - their_whole);
        return 0;
    }
    if (argc > 2 || (argc == 2 && argv[1][0] == '-')) {
        return Usage();
    }
    return Corpus(argc == 2 ? std::filesystem::path(argv[1])
                            : std::filesystem::path(MAG_TESTDATA_DIR) / "mods");
}
