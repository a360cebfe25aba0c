#pragma once

// Makes an instrument's 8-bit sample from its synthesis parameters. Every sound is computed
// here from oscillators, noise and envelopes; the same parameters give the same bytes.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "modcompose/song.h"

namespace modcompose {

struct Sample {
    std::vector<std::int8_t> data;  // even length, as the module counts it in words
    int loop_start = 0;             // bytes, even
    int loop_length = 0;            // bytes, even; 0 when the sample plays once
};

struct SynthesisError {
    std::string key;  // the parameter to change
    std::string message;
};

// Nothing, with the reason in `error`, when the parameters make no sample that fits a module.
std::optional<Sample> Synthesize(const Instrument& instrument, SynthesisError& error);

}  // namespace modcompose
