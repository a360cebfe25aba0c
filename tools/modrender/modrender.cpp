// modrender FILE --seconds N [--separation PERCENT] -o OUT.wav: what the reader plays of a
// module, as a WAV file (16-bit stereo, 48 kHz), at the master volume the module loads with.
// --separation 100 puts every channel wholly on its side, as the Amiga did; the reader's own
// placement is the default.
//
// The WAV file: the RIFF header, a "fmt " chunk of 16 bytes (PCM, 2 channels, 48,000 frames a
// second, 4 bytes a frame, 16 bits) and the "data" chunk, all numbers little-endian.

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/music/engine.h"

namespace {

constexpr int kChannels = 2;
constexpr int kBytesPerSample = 2;
constexpr std::size_t kChunkFrames = 1024;

int Usage()
{
    std::fputs("usage: modrender FILE --seconds N [--separation PERCENT] -o OUT.wav\n", stderr);
    return 2;
}

void Put32(std::FILE* out, std::uint32_t value)
{
    const unsigned char bytes[4] = {
        static_cast<unsigned char>(value), static_cast<unsigned char>(value >> 8),
        static_cast<unsigned char>(value >> 16), static_cast<unsigned char>(value >> 24)};
    std::fwrite(bytes, 1, sizeof bytes, out);
}

void Put16(std::FILE* out, std::uint16_t value)
{
    const unsigned char bytes[2] = {static_cast<unsigned char>(value),
                                    static_cast<unsigned char>(value >> 8)};
    std::fwrite(bytes, 1, sizeof bytes, out);
}

void WriteHeader(std::FILE* out, std::uint32_t frames)
{
    const std::uint32_t data_bytes = frames * kChannels * kBytesPerSample;
    std::fwrite("RIFF", 1, 4, out);
    Put32(out, 36 + data_bytes);
    std::fwrite("WAVEfmt ", 1, 8, out);
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, kChannels);
    Put32(out, music::kOutputHz);
    Put32(out, music::kOutputHz * kChannels * kBytesPerSample);
    Put16(out, kChannels * kBytesPerSample);
    Put16(out, 8 * kBytesPerSample);
    std::fwrite("data", 1, 4, out);
    Put32(out, data_bytes);
}

bool ReadNumber(const char* text, double& number)
{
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
            if (!ReadNumber(argv[++index], seconds) || seconds < 0) {
                return Usage();
            }
        } else if (std::strcmp(argument, "--separation") == 0 && has_value) {
            if (!ReadNumber(argv[++index], separation) || separation < 0 || separation > 100) {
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
    const auto file = music::ReadModuleFile(name);
    if (!file) {
        std::fprintf(stderr, "modrender: cannot open %s\n", name);
        return 1;
    }
    music::Engine engine;
    const music::LoadResult result = engine.Load(*file);
    if (result != music::LoadResult::kOk) {
        std::fprintf(stderr, "modrender: %s refused, code %d\n", name, static_cast<int>(result));
        return 1;
    }
    engine.SetSeparation(static_cast<int>(separation + 0.5));
    const std::atomic<std::uint16_t> master{
        music::LoadedMasterVolume(engine.LoadedModule().channels)};
    std::FILE* out = std::fopen(output, "wb");
    if (out == nullptr) {
        std::fprintf(stderr, "modrender: cannot write %s\n", output);
        return 1;
    }
    const auto frames = static_cast<std::uint32_t>(seconds * music::kOutputHz + 0.5);
    WriteHeader(out, frames);
    std::vector<std::int16_t> sound(kChunkFrames * kChannels);
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t run = std::min<std::uint32_t>(kChunkFrames, frames - done);
        engine.Render(std::span(sound).first(run * kChannels), master);
        for (std::uint32_t index = 0; index < run * kChannels; ++index) {
            Put16(out, static_cast<std::uint16_t>(sound[index]));
        }
        done += run;
    }
    const bool failed = std::ferror(out) != 0;
    if (std::fclose(out) != 0 || failed) {
        std::fprintf(stderr, "modrender: cannot write %s\n", output);
        return 1;
    }
    return 0;
}
