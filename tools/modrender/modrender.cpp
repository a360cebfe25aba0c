// modrender FILE --seconds N [--separation PERCENT] -o OUT.wav: what the reader plays of a
// module, as a WAV file (16-bit stereo, 48 kHz), at the master volume the module loads with.
// --separation 100 puts every channel wholly on its side, as the Amiga did; the reader's own
// placement is the default.

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "files/output_place.h"
#include "files/utf8_arguments.h"
#include "module_tool/named_module.h"
#include "module_tool/tool_arguments.h"
#include "music/engine.h"
#include "music/output_rate.h"
#include "music/wav_file.h"

namespace {

constexpr int kChannels = 2;
constexpr std::size_t kChunkFrames = 1024;
// What a WAV file holds: 4 GiB of 16-bit stereo, about six and a half hours.
constexpr double kMostSeconds = 22'000;

int Usage()
{
    std::fputs("usage: modrender FILE --seconds N [--separation PERCENT] -o OUT.wav\n", stderr);
    return 2;
}

int CannotWrite(const std::string& error)
{
    std::fprintf(stderr, "modrender: cannot write %s\n", error.c_str());
    constexpr int kCannotWrite = 4;
    return kCannotWrite;
}

// The whole of `text` is a decimal number, digits with at most one point: nothing empty, no
// sign, no blanks, no exponent, and no 0x10 taken for 16 or "nan" for a number.
bool ReadNumber(const char* text, double& number)
{
    const std::string_view digits = text;
    const std::size_t point = digits.find('.');
    const auto decimal = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (digits.empty() || digits == "." || !decimal(digits.substr(0, point)) ||
        (point != std::string_view::npos && !decimal(digits.substr(point + 1)))) {
        return false;
    }
    number = std::strtod(text, nullptr);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    files::TakeUtf8Arguments(argc, argv);
    const char* output = nullptr;
    double seconds = -1;
    double separation = music::kDefaultSeparationPercent;
    const module_tool::ToolOption options[] = {
        {"--seconds", [&](const char* value) { return ReadNumber(value, seconds); }},
        {"--separation",
         [&](const char* value) { return ReadNumber(value, separation) && separation <= 100; }},
        {"-o",
         [&](const char* value) {
             output = value;
             return true;
         }},
    };
    const std::optional<const char*> given = module_tool::ReadToolArguments(argc, argv, options);
    if (!given || output == nullptr || seconds < 0) {
        return Usage();
    }
    if (seconds > kMostSeconds) {
        std::fprintf(stderr, "modrender: --seconds takes at most %.0f: a WAV file holds 4 GiB\n",
                     kMostSeconds);
        return 2;
    }
    const char* name = *given;
    const std::string input = name;
    if (const auto over = files::OutputOverInput(output, {.files = {&input, 1}})) {
        std::fprintf(stderr, "modrender: error: %s\n", over->c_str());
        return 2;
    }
    music::Engine engine;
    if (!module_tool::LoadNamedModule("modrender", name, engine)) {
        return 1;
    }
    engine.SetSeparation(static_cast<int>(separation + 0.5));
    const std::atomic<std::uint16_t> master{
        music::LoadedMasterVolume(engine.LoadedModule().channels)};
    const auto frames = static_cast<std::uint32_t>(seconds * music::kOutputHz + 0.5);
    // The length is known before the first sample, so the WAV file may go to a pipe too.
    constexpr std::uint32_t kFrameBytes = kChannels * sizeof(std::int16_t);
    music::WavFile out;
    std::string error;
    if (!out.Open(output, music::kOutputHz, error, frames * kFrameBytes)) {
        return CannotWrite(error);
    }
    std::vector<std::int16_t> sound(kChunkFrames * kChannels);
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t run = std::min<std::uint32_t>(kChunkFrames, frames - done);
        const auto chunk = std::span(sound).first(run * kChannels);
        engine.Render(chunk, master);
        if (!out.Write(chunk, error)) {
            return CannotWrite(error);
        }
        done += run;
    }
    if (!out.Close(error)) {
        return CannotWrite(error);
    }
    return 0;
}
