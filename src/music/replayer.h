#pragma once

// The replayer: the song, tick by tick, by the rules of ProTracker 2, and for 6- and 8-channel
// modules by those of the PC trackers that wrote them, where they differ (a note beyond
// ProTracker's three octaves). At every tick it works
// the pattern cells and their effects into each channel's period, volume and sample, and
// writes them into the card's voice registers (channel n plays on voice n). It owns no clock:
// whoever calls Tick decides when a tick falls due, and TickTempo says how long it lasts.
//
// View() shows the tick just run, as the tools print it and the tests compare it.

#include <array>
#include <cstdint>

#include "music/card.h"
#include "music/module.h"

namespace music {

inline constexpr int kStartSpeed = 6;
inline constexpr int kStartTempo = 125;

struct ChannelView {
    std::uint16_t period = 0;  // as sent to the voice, in Amiga periods; 0 when silent
    int sample = 0;            // 1 to 31, or 0 before any
    int volume = 0;            // 0 to 64, after tremolo, before the master volume
    int finetune = 0;          // 0 to 15, as the channel plays its sample
    bool sounding = false;     // whether the voice plays a sample
};

struct TickView {
    long tick = 0;  // counted from the start of the song, the first being 0
    int position = 0;
    int pattern = 0;
    int row = 0;
    int frame = 0;  // the tick within the row, counting on through a pattern delay
    int speed = kStartSpeed;
    int tempo = kStartTempo;
    int channels = 0;
    std::array<ChannelView, kMaxChannels> channel{};
};

class Replayer {
public:
    Replayer(const Module& module, Card& card);

    // The first order, the first row, speed 6, tempo 125, every channel silent.
    void Reset();
    // Runs one tick; every voice sounds at its volume times `master_volume` (0 to 64) / 64.
    void Tick(std::uint16_t master_volume);

    // The voices' side (period 0 when silent, `sounding`) as the card stands now: after the
    // tick's frames have been played when asked then.
    TickView View() const;
    // The tempo that times the tick just run: a tempo command takes effect on the tick after.
    int TickTempo() const { return tick_tempo_; }
    // How often the song has come round: gone on at the restart position after the end of the
    // order list, or jumped back to an earlier position. Counted when that row plays.
    int EndsReached() const { return ends_; }

private:
    struct Channel {
        // The cell being played: note word and command word.
        std::uint16_t note = 0;
        std::uint16_t command = 0;
        // The sample as the channel holds it; 9xx moves its start.
        int sample = 0;
        std::uint32_t start = 0;
        std::uint16_t length_words = 0;
        std::uint32_t loop_start = 0;
        std::uint16_t loop_length_words = 1;
        std::uint8_t finetune = 0;
        std::uint8_t volume = 0;
        std::uint16_t period = 0;
        // What the voice was last given.
        std::uint16_t voice_period = 0;
        int voice_volume = 0;
        // A note started this tick, from where the channel's sample stood at that moment.
        bool trigger = false;
        std::uint32_t trigger_start = 0;
        std::uint16_t trigger_length_words = 0;
        // The row's note waits for its EDx, which may not come before the row is over.
        bool delay_waiting = false;
        // Effect memories.
        std::uint16_t wanted_period = 0;
        std::uint8_t porta_speed = 0;
        bool porta_up = false;
        std::uint8_t glissando = 0;
        std::uint8_t vibrato = 0;  // speed in the high nibble, depth in the low
        std::uint8_t vibrato_position = 0;
        std::uint8_t tremolo = 0;
        std::uint8_t tremolo_position = 0;
        std::uint8_t wave_control = 0;  // vibrato waveform low nibble, tremolo's high
        std::uint8_t sample_offset = 0;
        std::uint8_t loop_row = 0;
        std::uint8_t loop_count = 0;
        // EFx: its speed, its count towards the next byte, and the byte it inverted last (the
        // loop's start before the first).
        std::uint8_t invert_speed = 0;
        std::uint8_t invert_count = 0;
        std::uint32_t inverted_address = 0;
    };

    void PlayRow();
    void PlayCell(Channel& channel, std::uint16_t note, std::uint16_t command);
    void LoadSample(Channel& channel, int sample);
    void StartNote(Channel& channel);
    std::uint16_t NoteStartPeriod(const Channel& channel) const;
    // Whether the module is played by the PC trackers' wider scale rather than ProTracker's.
    bool Wide() const { return module_.tracker == Tracker::MultiChannel; }
    void RowEffects(Channel& channel);
    void TickEffects(Channel& channel);
    void ExtendedEffects(Channel& channel);
    void EndRow();
    void NextPosition();
    int RestartPosition() const;

    void PortaUp(Channel& channel, int amount);
    void PortaDown(Channel& channel, int amount);
    void SetPortaTarget(Channel& channel);
    void TonePorta(Channel& channel);
    void Vibrato(Channel& channel);
    void Tremolo(Channel& channel);
    void VolumeSlide(Channel& channel);
    void Arpeggio(Channel& channel);
    void SampleOffset(Channel& channel);
    void Retrigger(Channel& channel);
    void InvertLoop(Channel& channel);
    static void Trigger(Channel& channel);

    void WriteVoices(std::uint16_t master_volume);

    const Module& module_;
    Card& card_;
    std::array<Channel, kMaxChannels> channels_{};
    int position_ = 0;
    int row_ = 0;
    int counter_ = kStartSpeed - 1;
    int speed_ = kStartSpeed;
    int tempo_ = kStartTempo;
    int tick_tempo_ = kStartTempo;
    // Where the next row comes from after a break, a jump or a pattern loop.
    int break_row_ = 0;
    bool break_pending_ = false;
    bool jump_pending_ = false;
    // A pattern delay: the count a command asked for, and the repetitions still to come.
    int delay_ = 0;
    int delay_left_ = 0;
    long ticks_ = 0;
    int ends_ = 0;
    bool came_round_ = false;
    int played_position_ = 0;
    int played_row_ = 0;
    int frame_ = 0;
};

}  // namespace music
