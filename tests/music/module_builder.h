#pragma once

// Module files for the tests, built in memory with named fields: samples, the order list and
// the cells that differ from an empty pattern. Bytes() lays them out as a MOD file.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace music_test {

struct SampleSpec {
    std::vector<std::int8_t> data;
    int finetune = 0;  // -8 to 7
    int volume = 64;   // as the header says; may be above 64
    int loop_start_words = 0;
    int loop_length_words = 1;
    // Overrides the header's length (in words) when set, for samples the file cuts short.
    int declared_length_words = -1;
};

struct CellSpec {
    int pattern = 0;
    int row = 0;
    int channel = 0;
    int period = 0;  // 0: no note
    int sample = 0;  // 0: none
    int effect = 0;
    int param = 0;
};

// Named periods of ProTracker's table at finetune 0.
inline constexpr int kC1 = 856;
inline constexpr int kC2 = 428;
inline constexpr int kE2 = 339;
inline constexpr int kG2 = 285;
inline constexpr int kA2 = 254;
inline constexpr int kC3 = 214;
inline constexpr int kB3 = 113;

class ModuleBuilder {
public:
    // "M.K.", "6CHN", "8CHN", ... or "" for a 15-sample module of 4 channels.
    explicit ModuleBuilder(std::string signature = "M.K.");

    ModuleBuilder& Sample(int number, SampleSpec sample);
    ModuleBuilder& Orders(std::vector<int> orders);
    ModuleBuilder& Restart(int restart);
    ModuleBuilder& Cell(CellSpec cell);
    // Patterns beyond the highest the song plays; the file declares them in the order list's
    // last entry, past the song's end, where trackers leave such numbers.
    ModuleBuilder& Patterns(int count);

    int Channels() const;
    std::vector<std::uint8_t> Bytes() const;

private:
    std::string signature_;
    std::array<SampleSpec, 31> samples_{};
    std::vector<int> orders_ = {0};
    int restart_ = 0;
    int patterns_ = 0;
    std::vector<CellSpec> cells_;
};

// `frames` bytes of a square wave of `period_bytes` between -amplitude and +amplitude.
std::vector<std::int8_t> Square(int frames, int period_bytes, int amplitude = 100);
// `bytes` bytes of one value.
std::vector<std::int8_t> Constant(int bytes, int value);

// A module of `patterns` empty patterns played in order: enough for the reader to load.
std::vector<std::uint8_t> SilentModule(const std::string& signature, int patterns);

}  // namespace music_test
