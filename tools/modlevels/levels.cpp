#include "modlevels/levels.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace modlevels {

namespace {

constexpr double kFullScale = 32768.0;

}  // namespace

void Power::Add(std::int16_t left, std::int16_t right)
{
    left_squares_ += static_cast<double>(left) * left;
    right_squares_ += static_cast<double>(right) * right;
    peak_ = std::max({peak_, std::abs(int{left}), std::abs(int{right})});
    ++frames_;
}

Power& Power::operator+=(const Power& other)
{
    left_squares_ += other.left_squares_;
    right_squares_ += other.right_squares_;
    frames_ += other.frames_;
    peak_ = std::max(peak_, other.peak_);
    return *this;
}

double Power::LevelDb() const
{
    return frames_ == 0 ? kSilenceDb
                        : MeanSquareDb((left_squares_ + right_squares_) / (2.0 * frames_));
}

double Power::LeftDb() const
{
    return frames_ == 0 ? kSilenceDb : MeanSquareDb(left_squares_ / frames_);
}

double Power::RightDb() const
{
    return frames_ == 0 ? kSilenceDb : MeanSquareDb(right_squares_ / frames_);
}

double Power::PeakDb() const
{
    return peak_ == 0 ? kSilenceDb : 20 * std::log10(peak_ / kFullScale);
}

double MeanSquareDb(double mean_square)
{
    if (!(mean_square > 0)) {
        return kSilenceDb;
    }
    return std::max(kSilenceDb, 10 * std::log10(mean_square / (kFullScale * kFullScale)));
}

double Percentile(std::vector<double> levels, double percent)
{
    if (levels.empty()) {
        return kSilenceDb;
    }
    std::sort(levels.begin(), levels.end());
    const double place = std::clamp(percent, 0.0, 100.0) / 100 * (levels.size() - 1);
    const auto below = static_cast<std::size_t>(place);
    const std::size_t above = std::min(below + 1, levels.size() - 1);
    return levels[below] + (place - below) * (levels[above] - levels[below]);
}

}  // namespace modlevels
