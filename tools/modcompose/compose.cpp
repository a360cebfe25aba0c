#include "modcompose/compose.h"

#include <algorithm>
#include <array>
#include <optional>
#include <string>

#include "modcompose/module_writer.h"
#include "modcompose/synth.h"

namespace modcompose {
namespace {

// Leaves the card's 1 MiB of sample memory mostly free and the file small enough for a disk
// that carries the whole issue.
constexpr std::size_t kMaxSampleBytes = 400 * 1024;

}  // namespace

ComposeResult Compose(std::string_view source)
{
    ComposeResult result;
    ParseResult parsed = ParseSource(source);
    if (!parsed.song) {
        result.error = parsed.error;
        return result;
    }
    const Song& song = *parsed.song;
    std::array<Sample, kSampleSlots> samples;
    std::size_t total_bytes = 0;
    int last_line = 0;
    for (std::size_t i = 0; i < kSampleSlots; ++i) {
        const Instrument& in = song.instruments[i];
        SynthesisError error;
        std::optional<Sample> sample = Synthesize(in, error);
        if (!sample) {
            result.error = {in.line, 0, error.message};
            // At the parameter to change where the source gives it, else at the instrument.
            for (const KeyPlace& place : in.places) {
                if (place.key == error.key) {
                    result.error.line = place.line;
                    result.error.column = place.column;
                }
            }
            return result;
        }
        samples[i] = std::move(*sample);
        total_bytes += samples[i].data.size();
        last_line = std::max(last_line, in.line);
    }
    if (total_bytes > kMaxSampleBytes) {
        result.error = {last_line, 0,
                        "the samples take " + std::to_string(total_bytes) + " bytes, more than " +
                            std::to_string(kMaxSampleBytes)};
        return result;
    }
    result.module = WriteModule(song, samples);
    return result;
}

std::string Describe(const SourceError& error, std::string_view path)
{
    std::string text = std::string(path) + ':' + std::to_string(error.line);
    if (error.column > 0) {
        text += ':' + std::to_string(error.column);
    }
    return text + ": error: " + error.message;
}

}  // namespace modcompose
