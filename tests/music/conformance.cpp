#include "music/conformance.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>

#include "music/engine.h"
#include "music/periods.h"
#include "music/xmp_oracle.h"

namespace music_test {
namespace {

constexpr double kPeriodTolerance = 0.5;
constexpr double kMaxSongSeconds = 20 * 60;
constexpr std::size_t kReportedMismatches = 12;
constexpr int kLowestPeriod = 856;
constexpr int kHighestPeriod = 113;

// What the comparison reads of a tick's cell.
struct Cell {
    int note = 0;  // period, 0 for none
    int sample = 0;
    int effect = 0;
    int param = 0;
    int Extended() const { return param >> 4; }
    bool Is(int e) const { return effect == e; }
    bool IsExtended(int x) const { return effect == 0xE && Extended() == x; }
};

// What a channel's recent past says about the differences it may show now.
struct Track {
    int previous_period = 0;
    bool previous_sounding = false;
    bool previous_theirs_on = false;
    int finetune = 0;
    bool above_b3 = false;           // plays a note above B-3, or slides towards one
    bool below_c1 = false;           // plays a note below C-1, or slides towards one
    bool empty_swap = false;         // took an empty sample without a note
    bool late_delay = false;         // its note waited for a tick past the row
    bool porta_keeps_voice = false;  // a tone portamento kept the voice's sound (or silence)
    bool glissando = false;
    int vibrato_waveform = 0;
    int tremolo_waveform = 0;
    // A difference that a rule started and that lasts until the next note.
    std::optional<double> period_offset;
    std::string period_offset_rule;
    std::optional<int> volume_offset;
    std::string volume_offset_rule;
};

double EqualTempered(int finetune, int note)
{
    const int signed_finetune = finetune < 8 ? finetune : finetune - 16;
    return kLowestPeriod * std::pow(2.0, -note / 12.0 - signed_finetune / 96.0);
}

// libxmp computes a note's period as the equal-tempered value; ProTracker's table differs from
// that by more than the tolerance for a few notes, and a channel playing such a note (or
// sliding or swinging from it) is off by exactly that much.
bool PeriodsAgree(double ours, double theirs, int finetune)
{
    const double difference = ours - theirs;
    if (std::fabs(difference) <= kPeriodTolerance) {
        return true;
    }
    const std::uint16_t* row = music::PeriodRow(finetune);
    for (int note = 0; note < music::kNotesPerFinetune; ++note) {
        const double rounding = row[note] - EqualTempered(finetune, note);
        if (std::fabs(rounding) > kPeriodTolerance && std::fabs(difference - rounding) < 0.05) {
            return true;
        }
    }
    return false;
}

Cell CellAt(const music::Module& module, int position, int row, int channel)
{
    const int pattern = module.orders[position];
    const std::uint16_t note = module.NoteWord(pattern, row, channel);
    const std::uint16_t command = module.CommandWord(pattern, row, channel);
    return Cell{note & 0x0FFF, (note >> 8 & 0xF0) | command >> 12, command >> 8 & 0x0F,
                command & 0xFF};
}

class Comparer {
public:
    Comparer(const music::Module& module, const std::set<std::string>& allowed, Comparison& result)
        : module_(module), allowed_(allowed), result_(result)
    {
    }

    void CompareTick(const music::TickView& ours, const OracleTick& theirs)
    {
        CompareSong("position", ours.position, theirs.position, ours);
        CompareSong("row", ours.row, theirs.row, ours);
        CompareSong("frame", ours.frame, theirs.frame, ours);
        CompareSong("speed", ours.speed, theirs.speed, ours);
        CompareSong("tempo", ours.tempo, theirs.tempo, ours);
        for (int channel = 0; channel < ours.channels; ++channel) {
            CompareChannel(ours, theirs, channel);
        }
    }

private:
    void CompareSong(const char* field, int ours, int theirs, const music::TickView& view)
    {
        if (ours == theirs) {
            return;
        }
        if (std::string_view(field) == "tempo" && module_.sample_count < music::kMaxSamples &&
            !Allow("soundtracker-tempo").empty()) {
            Explained("soundtracker-tempo");
        } else {
            Unexplained(view, -1, field, ours, theirs);
        }
    }

    void CompareChannel(const music::TickView& view, const OracleTick& theirs, int index)
    {
        const music::ChannelView& ours = view.channel[index];
        const OracleChannel& oracle = theirs.channel[index];
        Track& track = tracks_[index];
        const Cell cell = CellAt(module_, view.position, view.row, index);
        Remember(track, cell, view.speed, view.frame);

        // A sample number changes the finetune at once, the period only with the next note.
        if (ours.sounding && !PeriodsAgree(ours.period, oracle.period, ours.finetune) &&
            !PeriodsAgree(ours.period, oracle.period, track.finetune)) {
            const std::string rule = PeriodRule(track, cell, view, ours, oracle);
            if (rule.empty()) {
                Unexplained(view, index, "period", ours.period, oracle.period);
            } else {
                Explained(rule);
            }
        }
        const int our_volume = ours.sounding ? ours.volume : 0;
        if (our_volume != oracle.volume) {
            const std::string rule = VolumeRule(track, cell, view, ours, oracle);
            if (rule.empty()) {
                Unexplained(view, index, "volume", our_volume, oracle.volume);
            } else {
                Explained(rule);
            }
        }
        track.previous_period = ours.period;
        track.previous_sounding = ours.sounding;
        track.previous_theirs_on = oracle.volume != 0;
        track.finetune = ours.finetune;
    }

    // What the row's cell starts or ends on the channel: seen on the row's first tick, and a
    // delayed note's start on the tick it starts.
    static void Remember(Track& track, const Cell& cell, int speed, int frame)
    {
        if (frame == 0 && cell.IsExtended(0x3)) {
            track.glissando = (cell.param & 0x0F) != 0;
        } else if (frame == 0 && cell.IsExtended(0x4)) {
            track.vibrato_waveform = cell.param & 0x03;
        } else if (frame == 0 && cell.IsExtended(0x7)) {
            track.tremolo_waveform = cell.param & 0x03;
        }
        if (cell.note == 0) {
            return;
        }
        const bool porta = cell.Is(0x3) || cell.Is(0x5);
        const int delay = cell.IsExtended(0xD) ? cell.param & 0x0F : 0;
        if (frame == 0) {
            track.late_delay = delay >= speed;
            if (porta) {
                track.above_b3 = track.above_b3 || cell.note < kHighestPeriod;
                track.below_c1 = track.below_c1 || cell.note > kLowestPeriod;
                track.porta_keeps_voice =
                    track.porta_keeps_voice || cell.sample != 0 || !track.previous_sounding;
            }
        }
        if (!porta && frame == delay && delay < speed) {
            // A note that starts the voice afresh ends what earlier notes left.
            track.above_b3 = cell.note < kHighestPeriod;
            track.below_c1 = cell.note > kLowestPeriod;
            track.empty_swap = false;
            track.porta_keeps_voice = false;
            track.period_offset.reset();
            track.volume_offset.reset();
        }
    }

    bool EmptySample(int sample) const
    {
        return sample >= 1 && module_.samples[sample - 1].length_words == 0;
    }

    std::string PeriodRule(Track& track, const Cell& cell, const music::TickView& view,
                           const music::ChannelView& ours, const OracleChannel& theirs)
    {
        const double difference = ours.period - theirs.period;
        if (module_.tracker == music::Tracker::MultiChannel && (track.above_b3 || track.below_c1)) {
            return Allow("wide-scale");
        }
        if (cell.Is(0x0) && cell.param != 0 && view.frame % 3 != 0) {
            return Allow("arpeggio");
        }
        if (ours.period == 0 || track.above_b3) {
            return Allow("above-b3");
        }
        if ((cell.Is(0x3) || cell.Is(0x5)) && track.glissando) {
            return Allow("glissando");
        }
        if ((cell.Is(0x4) || cell.Is(0x6)) && track.vibrato_waveform == 1) {
            return Allow("ramp-waveform");
        }
        const bool first_tick_only = cell.Is(0x9) || cell.effect >= 0xB;
        if (ours.period == track.previous_period &&
            ((view.frame == 0 && first_tick_only && (cell.note == 0 || cell.IsExtended(0xD))) ||
             cell.Is(0xE))) {
            return Allow("kept-period");
        }
        if ((cell.Is(0x4) || cell.Is(0x6)) &&
            (ours.period > kLowestPeriod || ours.period < kHighestPeriod)) {
            return Allow("vibrato-limits");
        }
        if (track.late_delay) {
            return Allow("late-delay");
        }
        if (track.period_offset &&
            std::fabs(difference - *track.period_offset) <= kPeriodTolerance) {
            return Allow(track.period_offset_rule);
        }
        std::string rule;
        if (view.frame >= view.speed) {
            rule = "delay-repeat";
        } else if (cell.sample != 0 && cell.note == 0 && ours.finetune != track.finetune) {
            rule = "finetune-retune";
        }
        if (!rule.empty() && allowed_.count(rule) != 0) {
            track.period_offset = difference;
            track.period_offset_rule = rule;
        }
        return Allow(rule);
    }

    std::string VolumeRule(Track& track, const Cell& cell, const music::TickView& view,
                           const music::ChannelView& ours, const OracleChannel& theirs)
    {
        const bool theirs_on = theirs.volume != 0;
        if (ours.sounding != theirs_on &&
            (ours.sounding != track.previous_sounding || theirs_on != track.previous_theirs_on)) {
            return Allow("end-timing");
        }
        if (ours.sounding && !theirs_on) {
            // libxmp's longer ticks bring a sample's end some ticks sooner.
            if (module_.sample_count < music::kMaxSamples && allowed_.count("soundtracker-tempo")) {
                return "soundtracker-tempo";
            }
            if (cell.IsExtended(0x9) && (cell.param & 0x0F) != 0) {
                return Allow("retrigger-ended");
            }
            if (cell.sample != 0 && cell.note == 0 && EmptySample(cell.sample)) {
                track.empty_swap = true;
            }
            if (track.empty_swap) {
                return Allow("empty-sample-swap");
            }
        }
        if (!ours.sounding && theirs_on && track.porta_keeps_voice) {
            return Allow("porta-keeps-voice");
        }
        if (cell.IsExtended(0xD) && cell.sample != 0) {
            return Allow("delay-sample");
        }
        if (cell.Is(0x7) && track.tremolo_waveform == 1) {
            return Allow("ramp-waveform");
        }
        if (track.late_delay) {
            return Allow("late-delay");
        }
        const int difference = ours.volume - theirs.volume;
        if (track.volume_offset && difference == *track.volume_offset) {
            return Allow(track.volume_offset_rule);
        }
        if (view.frame >= view.speed && allowed_.count("delay-repeat") != 0) {
            track.volume_offset = difference;
            track.volume_offset_rule = "delay-repeat";
            return Allow("delay-repeat");
        }
        return {};
    }

    // The rule's name if the module may call on it, else nothing: the difference stays
    // unexplained.
    std::string Allow(const std::string& rule) const
    {
        return allowed_.count(rule) != 0 ? rule : std::string{};
    }

    void Explained(const std::string& rule) { ++result_.explained[rule]; }

    void Unexplained(const music::TickView& view, int channel, const char* field, double ours,
                     double theirs)
    {
        ++result_.unexplained;
        if (result_.first_unexplained.size() < kReportedMismatches) {
            result_.first_unexplained.push_back(Mismatch{view.tick, view.position, view.row,
                                                         view.frame, channel, field, ours, theirs});
        }
    }

    const music::Module& module_;
    const std::set<std::string>& allowed_;
    Comparison& result_;
    std::array<Track, 8> tracks_{};
};

}  // namespace

Comparison CompareWithLibxmp(std::span<const std::uint8_t> file,
                             const std::set<std::string>& allowed)
{
    Comparison result;
    music::Engine engine;
    auto oracle = XmpOracle::Open(file);
    if (engine.Load(file) != music::LoadResult::Ok || !oracle) {
        return result;
    }
    result.compared = true;
    Comparer comparer(engine.LoadedModule(), allowed, result);
    StepBeside(engine, *oracle, kMaxSongSeconds,
               [&](const music::TickView& ours, const OracleTick& theirs, double, double) {
                   comparer.CompareTick(ours, theirs);
                   ++result.ticks;
               });
    return result;
}

std::string Describe(const Mismatch& mismatch)
{
    char channel[32] = "";
    if (mismatch.channel >= 0) {
        std::snprintf(channel, sizeof channel, " channel %d", mismatch.channel);
    }
    char text[200];
    std::snprintf(text, sizeof text,
                  "tick %ld (position %d, row %d, frame %d)%s %s: ours %.2f, libxmp %.2f",
                  mismatch.tick, mismatch.position, mismatch.row, mismatch.frame, channel,
                  mismatch.field.c_str(), mismatch.ours, mismatch.theirs);
    return text;
}

}  // namespace music_test
