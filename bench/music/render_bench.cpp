// Rendering 60 seconds of music at 48 kHz stereo, this player beside libxmp and libopenmpt,
// both with linear interpolation, on LANTERN.MOD (when the build has made it) and on a 4- and
// an 8-channel module of the shared corpus. Each of our benchmarks also reports its CPU time
// over each peer's (the least of a few runs of each, in the same process): the goal is at most
// 0.4 of libxmp's, the DC blocker and the limiter included.

#include <benchmark/benchmark.h>
#include <xmp.h>

#include <algorithm>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <libopenmpt/libopenmpt.hpp>
#include <string>
#include <vector>

#include "music/engine.h"
#include "music/output_rate.h"

namespace {

constexpr int kSeconds = 60;
constexpr std::size_t kChunkFrames = 1024;
constexpr std::size_t kFrames = static_cast<std::size_t>(kSeconds) * music::kOutputHz;

struct Song {
    const char* name;
    std::string path;
};

const std::vector<Song>& Songs()
{
    static const std::vector<Song> songs = {
        {"LANTERN.MOD", MAG_LANTERN_MOD},
        {"ode2ptk.mod (4 channels)", std::string(MAG_TESTDATA_DIR) + "/mods/ode2ptk.mod"},
        {"TestModFive.mod (8 channels)", std::string(MAG_TESTDATA_DIR) + "/mods/TestModFive.mod"},
    };
    return songs;
}

std::vector<std::uint8_t> ReadBytes(const std::string& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

double ThreadSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void RenderOurs(const std::vector<std::uint8_t>& file)
{
    music::Engine engine;
    engine.Load(file);
    const std::atomic<std::uint16_t> master{64};
    std::vector<std::int16_t> sound(2 * kChunkFrames);
    for (std::size_t done = 0; done < kFrames; done += kChunkFrames) {
        engine.Render(sound, master);
        benchmark::DoNotOptimize(sound.data());
    }
}

void RenderLibxmp(const std::vector<std::uint8_t>& file)
{
    xmp_context context = xmp_create_context();
    xmp_load_module_from_memory(context, file.data(), static_cast<long>(file.size()));
    xmp_start_player(context, music::kOutputHz, 0);
    xmp_set_player(context, XMP_PLAYER_INTERP, XMP_INTERP_LINEAR);
    std::vector<std::int16_t> sound(2 * kChunkFrames);
    for (std::size_t done = 0; done < kFrames; done += kChunkFrames) {
        xmp_play_buffer(context, sound.data(), static_cast<int>(sound.size() * 2), 0);
        benchmark::DoNotOptimize(sound.data());
    }
    xmp_end_player(context);
    xmp_release_module(context);
    xmp_free_context(context);
}

void RenderLibopenmpt(const std::vector<std::uint8_t>& file)
{
    openmpt::module module(file);
    module.set_repeat_count(-1);
    module.set_render_param(openmpt::module::RENDER_INTERPOLATIONFILTER_LENGTH, 2);  // linear
    std::vector<std::int16_t> sound(2 * kChunkFrames);
    for (std::size_t done = 0; done < kFrames; done += kChunkFrames) {
        module.read_interleaved_stereo(music::kOutputHz, kChunkFrames, sound.data());
        benchmark::DoNotOptimize(sound.data());
    }
}

using Render = void (*)(const std::vector<std::uint8_t>&);

double CpuSeconds(Render render, const std::vector<std::uint8_t>& file)
{
    const double start = ThreadSeconds();
    render(file);
    return ThreadSeconds() - start;
}

// The least of a few runs, the one least disturbed by whatever else the machine does.
double LeastCpuSeconds(Render render, const std::vector<std::uint8_t>& file)
{
    double least = CpuSeconds(render, file);
    for (int run = 1; run < 3; ++run) {
        least = std::min(least, CpuSeconds(render, file));
    }
    return least;
}

void Benchmark(benchmark::State& state, const Song& song, Render render, bool ours)
{
    if (!std::filesystem::exists(song.path)) {
        state.SkipWithError((song.path + " is not there").c_str());
        return;
    }
    const std::vector<std::uint8_t> file = ReadBytes(song.path);
    double least = 1e9;
    for (auto _ : state) {
        least = std::min(least, CpuSeconds(render, file));
    }
    if (ours) {
        state.counters["over_libxmp"] = least / LeastCpuSeconds(RenderLibxmp, file);
        state.counters["over_libopenmpt"] = least / LeastCpuSeconds(RenderLibopenmpt, file);
    }
}

const bool kRegistered = [] {
    for (const Song& song : Songs()) {
        const std::string name = std::string("MusicRender60s/") + song.name;
        benchmark::RegisterBenchmark((name + "/ours").c_str(), Benchmark, song, RenderOurs, true)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/libxmp").c_str(), Benchmark, song, RenderLibxmp,
                                     false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark((name + "/libopenmpt").c_str(), Benchmark, song,
                                     RenderLibopenmpt, false)
            ->Unit(benchmark::kMillisecond);
    }
    return true;
}();

}  // namespace
