// modrender FILE --seconds N [--separation PERCENT] -o OUT.wav: what the reader plays of a
// module, as a WAV file (16-bit stereo, 48 kHz), at the master volume the module loads with.
// --separation 100 puts every channel wholly on its side, as the Amiga did; the reader's own
// placement is the default.

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "files/output_place.h"
#include "module_tool/named_module.h"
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

// The whole of `text` is a number: nothing empty, no blanks before it, nothing after it.
bool ReadNumber(const char* text, double& number)
{
    if (*text == '\0' || std::isspace(static_cast<unsigned char>(*text)) != 0) {
        return false;
    }
    char* end = nullptr;
    number = std::strtod(text, &end);
    return *end == '\0';
}

}  // namespace

int main(int argc, char** argv)
{
    const char* name = nullptr;
    const char* output = nullptr;
    double seconds = -1;
    double separation = music::kDefaultSeparationPercent;
    for (int index = 1; index < argc; ++index) {
        const char* argument = argv[index];
        const bool has_value = index + 1 < argc;
        if (std::strcmp(argument, "--seconds") == 0 && has_value) {
            if (!ReadNumber(argv[++index], seconds) || !(seconds >= 0 && seconds <= kMostSeconds)) {
                return Usage();
            }
        } else if (std::strcmp(argument, "--separation") == 0 && has_value) {
            if (!ReadNumber(argv[++index], separation) || !(separation >= 0 && separation <= 100)) {
                return Usage();
            }
        } else if (std::strcmp(argument, "-o") == 0 && has_value) {
            output = argv[++index];
        } else if (name == nullptr && argument[0] != '-') {
            name = argument;
        } else {
            return Usage();
        }
    }
    if (name == nullptr || output == nullptr || seconds < 0) {
        return Usage();
    }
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
