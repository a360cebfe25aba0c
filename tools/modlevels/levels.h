#pragma once

// Levels as modlevels gives them: the RMS of 16-bit samples in dB of full scale (a square
// wave at full scale is 0 dB, a sine at full scale -3 dB), both sides together unless said.

#include <cstdint>
#include <vector>

namespace modlevels {

// What silence reads as, so that tables and differences stay numbers.
inline constexpr double kSilenceDb = -120.0;

// The sums of a stretch of stereo frames.
class Power {
public:
    void Add(std::int16_t left, std::int16_t right);
    Power& operator+=(const Power& other);
    std::uint64_t Frames() const { return frames_; }
    double LevelDb() const;
    double LeftDb() const;
    double RightDb() const;
    // The largest sample on either side, in dB of full scale.
    double PeakDb() const;

private:
    double left_squares_ = 0;
    double right_squares_ = 0;
    std::uint64_t frames_ = 0;
    int peak_ = 0;
};

// A mean of squared samples as dB of full scale.
double MeanSquareDb(double mean_square);

// The level below which `percent` of `levels` lie, interpolated between neighbours as a
// spreadsheet's PERCENTILE does; kSilenceDb for none.
double Percentile(std::vector<double> levels, double percent);

}  // namespace modlevels
