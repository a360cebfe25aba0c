#include "music/replayer.h"

#include <algorithm>

#include "music/periods.h"
#include "music/volume.h"

namespace music {
namespace {

constexpr int kSpeedCommandLimit = 32;  // Fxx below it sets the speed, from it the tempo
constexpr int kLastRestartPosition = 119;
constexpr std::uint16_t kSmallestPeriod = 113;
constexpr std::uint16_t kLargestPeriod = 856;
// The PC trackers' slides stop at the ends of their wide scale: B-6, three octaves above B-3
// (rounded), and C-0, an octave below C-1.
constexpr std::uint16_t kWideSmallestPeriod = (kSmallestPeriod + 4) >> 3;
constexpr std::uint16_t kWideLargestPeriod = 2 * kLargestPeriod;

// A quarter of a sine wave and back, 0 to 255, for vibrato and tremolo.
constexpr std::array<std::uint8_t, 32> kSine = {
    0,   24,  49,  74,  97,  120, 141, 161, 180, 197, 212, 224, 235, 244, 250, 253,
    255, 253, 250, 244, 235, 224, 212, 197, 180, 161, 141, 120, 97,  74,  49,  24,
};

enum Effect : int {
    kArpeggio = 0x0,
    kPortaUp = 0x1,
    kPortaDown = 0x2,
    kTonePorta = 0x3,
    kVibrato = 0x4,
    kTonePortaVolumeSlide = 0x5,
    kVibratoVolumeSlide = 0x6,
    kTremolo = 0x7,
    kSampleOffset = 0x9,
    kVolumeSlide = 0xA,
    kPositionJump = 0xB,
    kSetVolume = 0xC,
    kPatternBreak = 0xD,
    kExtended = 0xE,
    kSetSpeed = 0xF,
};

enum ExtendedEffect : int {
    kFinePortaUp = 0x1,
    kFinePortaDown = 0x2,
    kGlissando = 0x3,
    kVibratoWaveform = 0x4,
    kSetFinetune = 0x5,
    kPatternLoop = 0x6,
    kTremoloWaveform = 0x7,
    kRetrigger = 0x9,
    kFineVolumeUp = 0xA,
    kFineVolumeDown = 0xB,
    kNoteCut = 0xC,
    kNoteDelay = 0xD,
    kPatternDelay = 0xE,
    kInvertLoop = 0xF,
};

// EFx's speeds: what each adds to the channel's count, which inverts a byte of the loop each
// time it reaches 128.
constexpr std::array<std::uint8_t, 16> kInvertLoopSteps = {
    0, 5, 6, 7, 8, 10, 11, 13, 16, 19, 22, 26, 32, 43, 64, 128,
};
constexpr int kInvertLoopCount = 128;

int EffectOf(std::uint16_t command)
{
    return command >> 8 & 0x0F;
}
int ParamOf(std::uint16_t command)
{
    return command & 0xFF;
}
int ExtendedOf(std::uint16_t command)
{
    return command >> 4 & 0x0F;
}
int ExtendedParamOf(std::uint16_t command)
{
    return command & 0x0F;
}
std::uint16_t NotePeriod(std::uint16_t note)
{
    return note & 0x0FFF;
}
// A written note below C-1 or above B-3, which ProTracker's table does not hold.
bool BeyondTable(std::uint16_t period)
{
    return period < kSmallestPeriod || period > kLargestPeriod;
}

// The vibrato and tremolo waves: 0 sine, 1 ramp down, 2 and 3 square. The ramp's direction is
// taken from `sign_position`, which ProTracker reads from the vibrato even for the tremolo.
int WaveAmplitude(int waveform, std::uint8_t position, std::uint8_t sign_position)
{
    const int index = position >> 2 & 0x1F;
    switch (waveform & 3) {
        case 0:
            return kSine[index];
        case 1:
            return (sign_position & 0x80) != 0 ? 255 - (index << 3) : index << 3;
        default:
            return 255;
    }
}

}  // namespace

Replayer::Replayer(const Module& module, Card& card) : module_(module), card_(card) {}

void Replayer::Reset()
{
    // The PC's card plays what the PC trackers' scale asks; Paula fetches no faster than B-3.
    card_.SetFastestPeriod(Wide() ? kWideSmallestPeriod : kSmallestPeriod);
    channels_.fill(Channel{});
    position_ = 0;
    row_ = 0;
    speed_ = kStartSpeed;
    counter_ = speed_ - 1;  // so that the first tick plays the first row
    tempo_ = kStartTempo;
    tick_tempo_ = kStartTempo;
    break_row_ = 0;
    break_pending_ = false;
    jump_pending_ = false;
    delay_ = 0;
    delay_left_ = 0;
    ticks_ = 0;
    ends_ = 0;
    came_round_ = false;
    played_position_ = 0;
    played_row_ = 0;
    frame_ = 0;
}

void Replayer::Tick(std::uint16_t master_volume)
{
    const int channel_count = module_.channels;
    tick_tempo_ = tempo_;
    if (++counter_ >= speed_) {
        counter_ = 0;
        if (delay_left_ == 0) {
            PlayRow();
            frame_ = 0;
        } else {
            for (int index = 0; index < channel_count; ++index) {
                TickEffects(channels_[index]);
            }
            ++frame_;
        }
        EndRow();
    } else {
        for (int index = 0; index < channel_count; ++index) {
            TickEffects(channels_[index]);
        }
        ++frame_;
        if (jump_pending_) {
            NextPosition();
        }
    }
    WriteVoices(master_volume);
    ++ticks_;
}

void Replayer::PlayRow()
{
    if (came_round_) {
        came_round_ = false;
        ++ends_;
    }
    played_position_ = position_;
    played_row_ = row_;
    const int pattern = module_.orders[position_];
    for (int index = 0; index < module_.channels; ++index) {
        Channel& channel = channels_[index];
        PlayCell(channel, module_.NoteWord(pattern, row_, index),
                 module_.CommandWord(pattern, row_, index));
        // Every new row gives the voice the channel's volume, ending a tremolo's swing.
        channel.voice_volume = channel.volume;
    }
}

void Replayer::PlayCell(Channel& channel, std::uint16_t note, std::uint16_t command)
{
    // After an empty cell the voice gets the note's own period back, undoing an arpeggio or a
    // vibrato that the empty row left standing.
    if (channel.note == 0 && channel.command == 0) {
        channel.voice_period = channel.period;
    }
    // A note whose EDx lay at or past its row's speed never starts, but the voice takes its
    // period on the next row's first tick, whatever that row's command, unless the row brings
    // a note of its own: so the tracker plays it (its recording in NoteDelay-NextRow.mod).
    if (channel.delay_waiting && NotePeriod(note) == 0) {
        channel.voice_period = channel.period;
    }
    channel.delay_waiting = false;
    channel.note = note;
    channel.command = command;
    // The cell's high nibble gives sample numbers up to 255; past 31 there is no sample.
    const int sample = (note >> 8 & 0xF0) | command >> 12;
    if (sample != 0 && sample <= kMaxSamples) {
        LoadSample(channel, sample);
    }
    if (NotePeriod(note) == 0) {
        RowEffects(channel);
        return;
    }
    const int effect = EffectOf(command);
    if (effect == kExtended && ExtendedOf(command) == kSetFinetune) {
        channel.finetune = static_cast<std::uint8_t>(ExtendedParamOf(command));
    } else if (effect == kTonePorta || effect == kTonePortaVolumeSlide) {
        SetPortaTarget(channel);
        RowEffects(channel);
        return;
    } else if (effect == kSampleOffset) {
        // The offset moves the start before the note starts, and once more after: a later note
        // without a sample number starts twice as far in.
        RowEffects(channel);
    }
    StartNote(channel);
}

// A sample number takes the sample's volume at once; its sound waits for a note, and the loop
// the voice goes on with after its current block is this sample's from now on.
void Replayer::LoadSample(Channel& channel, int sample_number)
{
    const Sample& sample = module_.samples[sample_number - 1];
    channel.sample = sample_number;
    channel.start = sample.address;
    channel.length_words = sample.length_words;
    channel.finetune = sample.finetune;
    channel.volume = sample.volume;
    if (sample.loop_start_words != 0) {
        // A note plays up to the loop's end and no further.
        channel.loop_start = sample.address + 2u * sample.loop_start_words;
        channel.length_words =
            static_cast<std::uint16_t>(sample.loop_start_words + sample.loop_length_words);
    } else {
        channel.loop_start = sample.address;
    }
    channel.loop_length_words = sample.loop_length_words;
    channel.inverted_address = channel.loop_start;
    channel.voice_volume = channel.volume;
}

void Replayer::StartNote(Channel& channel)
{
    channel.period = NoteStartPeriod(channel);
    const bool delayed =
        EffectOf(channel.command) == kExtended && ExtendedOf(channel.command) == kNoteDelay;
    channel.delay_waiting = delayed;
    if (!delayed) {
        if ((channel.wave_control & 0x04) == 0) {
            channel.vibrato_position = 0;
        }
        if ((channel.wave_control & 0x40) == 0) {
            channel.tremolo_position = 0;
        }
        Trigger(channel);
    }
    RowEffects(channel);
}

// ProTracker finds the written period's note in the table, at finetune 0, and plays that note
// in the channel's finetune; a note beyond the table is C-1 or, above B-3, the closing 0. The
// PC trackers play such a note as written.
std::uint16_t Replayer::NoteStartPeriod(const Channel& channel) const
{
    const std::uint16_t written = NotePeriod(channel.note);
    if (Wide() && BeyondTable(written)) {
        return WrittenPeriod(channel.finetune, written);
    }
    return PeriodRow(channel.finetune)[NoteIndex(PeriodRow(0), written)];
}

// The effects of a row's first tick.
void Replayer::RowEffects(Channel& channel)
{
    const int param = ParamOf(channel.command);
    switch (EffectOf(channel.command)) {
        case kSampleOffset:
            SampleOffset(channel);
            break;
        case kPositionJump:
            position_ = (param - 1) & 0xFF;
            break_row_ = 0;
            jump_pending_ = true;
            break;
        case kPatternBreak: {
            const int row = (param >> 4) * 10 + (param & 0x0F);
            break_row_ = row < kRowsPerPattern ? row : 0;
            jump_pending_ = true;
            break;
        }
        case kExtended:
            ExtendedEffects(channel);
            break;
        case kSetSpeed:
            // F00 would stop the song; a song that repeats for ever ignores it.
            if (param != 0 && param < kSpeedCommandLimit) {
                speed_ = param;
                counter_ = 0;
            } else if (param >= kSpeedCommandLimit) {
                tempo_ = param;
            }
            break;
        case kSetVolume:
            channel.volume = static_cast<std::uint8_t>(std::min(param, kMaxVolume));
            channel.voice_volume = channel.volume;
            break;
        default:
            channel.voice_period = channel.period;
            break;
    }
}

// The effects of the row's other ticks, and of every tick of a row a pattern delay repeats.
void Replayer::TickEffects(Channel& channel)
{
    InvertLoop(channel);
    if ((channel.command & 0x0FFF) == 0) {
        channel.voice_period = channel.period;
        return;
    }
    switch (EffectOf(channel.command)) {
        case kArpeggio:
            Arpeggio(channel);
            break;
        case kPortaUp:
            PortaUp(channel, ParamOf(channel.command));
            break;
        case kPortaDown:
            PortaDown(channel, ParamOf(channel.command));
            break;
        case kTonePorta: {
            const int param = ParamOf(channel.command);
            if (param != 0) {
                channel.porta_speed = static_cast<std::uint8_t>(param);
            }
            TonePorta(channel);
            break;
        }
        case kVibrato: {
            const int param = ParamOf(channel.command);
            if ((param & 0x0F) != 0) {
                channel.vibrato =
                    static_cast<std::uint8_t>((channel.vibrato & 0xF0) | (param & 0x0F));
            }
            if ((param & 0xF0) != 0) {
                channel.vibrato =
                    static_cast<std::uint8_t>((channel.vibrato & 0x0F) | (param & 0xF0));
            }
            Vibrato(channel);
            break;
        }
        case kTonePortaVolumeSlide:
            TonePorta(channel);
            VolumeSlide(channel);
            break;
        case kVibratoVolumeSlide:
            Vibrato(channel);
            VolumeSlide(channel);
            break;
        case kExtended:
            ExtendedEffects(channel);
            break;
        case kTremolo:
            channel.voice_period = channel.period;
            Tremolo(channel);
            break;
        case kVolumeSlide:
            channel.voice_period = channel.period;
            VolumeSlide(channel);
            break;
        default:
            channel.voice_period = channel.period;
            break;
    }
}

// The Exy commands, on any tick; most act on the row's first tick only. On the ticks after the
// first they leave the voice's period alone.
void Replayer::ExtendedEffects(Channel& channel)
{
    const int x = ExtendedParamOf(channel.command);
    const bool first_tick = counter_ == 0;
    switch (ExtendedOf(channel.command)) {
        case kFinePortaUp:
            if (first_tick) {
                PortaUp(channel, x);
            }
            break;
        case kFinePortaDown:
            if (first_tick) {
                PortaDown(channel, x);
            }
            break;
        case kGlissando:
            channel.glissando = static_cast<std::uint8_t>(x);
            break;
        case kVibratoWaveform:
            channel.wave_control = static_cast<std::uint8_t>((channel.wave_control & 0xF0) | x);
            break;
        case kSetFinetune:
            channel.finetune = static_cast<std::uint8_t>(x);
            break;
        case kPatternLoop:
            if (!first_tick) {
                break;
            }
            if (x == 0) {
                channel.loop_row = static_cast<std::uint8_t>(played_row_);
            } else if (channel.loop_count == 0) {
                channel.loop_count = static_cast<std::uint8_t>(x);
                break_row_ = channel.loop_row;
                break_pending_ = true;
            } else if (--channel.loop_count != 0) {
                break_row_ = channel.loop_row;
                break_pending_ = true;
            }
            break;
        case kTremoloWaveform:
            channel.wave_control =
                static_cast<std::uint8_t>((channel.wave_control & 0x0F) | x << 4);
            break;
        case kRetrigger:
            Retrigger(channel);
            break;
        case kFineVolumeUp:
            if (first_tick) {
                channel.volume =
                    static_cast<std::uint8_t>(std::min(channel.volume + x, kMaxVolume));
                channel.voice_volume = channel.volume;
            }
            break;
        case kFineVolumeDown:
            if (first_tick) {
                channel.volume = static_cast<std::uint8_t>(std::max(channel.volume - x, 0));
                channel.voice_volume = channel.volume;
            }
            break;
        case kNoteCut:
            if (counter_ == x) {
                channel.volume = 0;
                channel.voice_volume = 0;
            }
            break;
        case kNoteDelay:
            if (counter_ == x && NotePeriod(channel.note) != 0) {
                Trigger(channel);
                channel.delay_waiting = false;
            }
            break;
        case kPatternDelay:
            if (first_tick && delay_left_ == 0) {
                delay_ = x + 1;
            }
            break;
        case kInvertLoop:
            // The speed holds until the next EFx; the first tick counts at once.
            if (first_tick) {
                channel.invert_speed = static_cast<std::uint8_t>(x);
                if (x != 0) {
                    InvertLoop(channel);
                }
            }
            break;
        default:
            // E0 (the Amiga's filter) and E8 change no sound.
            break;
    }
}

void Replayer::EndRow()
{
    ++row_;
    if (delay_ != 0) {
        delay_left_ = delay_;
        delay_ = 0;
    }
    if (delay_left_ != 0 && --delay_left_ != 0) {
        --row_;
    }
    if (break_pending_) {
        break_pending_ = false;
        row_ = break_row_;
        break_row_ = 0;
    }
    if (row_ >= kRowsPerPattern || jump_pending_) {
        NextPosition();
    }
}

void Replayer::NextPosition()
{
    row_ = break_row_;
    break_row_ = 0;
    jump_pending_ = false;
    // A jump is stored as the position before it, B00's as 255.
    position_ = (position_ + 1) & 0xFF;
    if (position_ >= module_.song_length) {
        position_ = RestartPosition();
        came_round_ = true;
    } else if (position_ < played_position_) {
        came_round_ = true;
    }
}

// At the end of the order list the song goes on at the restart byte's position if that is one
// of the song's and below 120; older trackers' 127 and the like mean the first.
int Replayer::RestartPosition() const
{
    const int restart = module_.restart;
    return restart <= kLastRestartPosition && restart < module_.song_length ? restart : 0;
}

// Periods are 16-bit words whose low 12 bits reach the voice: a slide past 0 wraps, as on the
// Amiga, and the limits look at the low 12 bits only.
void Replayer::PortaUp(Channel& channel, int amount)
{
    const std::uint16_t smallest = Wide() ? kWideSmallestPeriod : kSmallestPeriod;
    channel.period = static_cast<std::uint16_t>(channel.period - amount);
    if ((channel.period & 0x0FFF) < smallest) {
        channel.period = static_cast<std::uint16_t>((channel.period & 0xF000) | smallest);
    }
    channel.voice_period = channel.period & 0x0FFF;
}

void Replayer::PortaDown(Channel& channel, int amount)
{
    const std::uint16_t largest = Wide() ? kWideLargestPeriod : kLargestPeriod;
    channel.period = static_cast<std::uint16_t>(channel.period + amount);
    if ((channel.period & 0x0FFF) >= largest) {
        channel.period = static_cast<std::uint16_t>((channel.period & 0xF000) | largest);
    }
    channel.voice_period = channel.period & 0x0FFF;
}

// The target of a tone portamento is the note in the sample's own finetune; a negative
// finetune takes the entry before the one found. The PC trackers aim at a note beyond the
// table as written.
void Replayer::SetPortaTarget(Channel& channel)
{
    const std::uint16_t written = NotePeriod(channel.note);
    if (Wide() && BeyondTable(written)) {
        channel.wanted_period = WrittenPeriod(channel.finetune, written);
    } else {
        const std::uint16_t* row = PeriodRow(channel.finetune);
        int note = NoteIndex(row, written);
        if ((channel.finetune & 0x08) != 0 && note > 0) {
            --note;
        }
        channel.wanted_period = row[note];
    }
    channel.porta_up = false;
    if (channel.wanted_period == channel.period) {
        channel.wanted_period = 0;
    } else if (channel.wanted_period < channel.period) {
        channel.porta_up = true;
    }
}

void Replayer::TonePorta(Channel& channel)
{
    if (channel.wanted_period == 0) {
        return;
    }
    const auto wanted = static_cast<std::int16_t>(channel.wanted_period);
    if (channel.porta_up) {
        channel.period = static_cast<std::uint16_t>(channel.period - channel.porta_speed);
        if (wanted >= static_cast<std::int16_t>(channel.period)) {
            channel.period = channel.wanted_period;
            channel.wanted_period = 0;
        }
    } else {
        channel.period = static_cast<std::uint16_t>(channel.period + channel.porta_speed);
        if (wanted <= static_cast<std::int16_t>(channel.period)) {
            channel.period = channel.wanted_period;
            channel.wanted_period = 0;
        }
    }
    std::uint16_t period = channel.period;
    if ((channel.glissando & 0x0F) != 0) {
        // Glissando: the voice gets whole notes of the sample's finetune only.
        if (Wide()) {
            period = WidePeriod(channel.finetune, WideNoteIndex(channel.finetune, period));
        } else {
            const std::uint16_t* row = PeriodRow(channel.finetune);
            period = row[NoteIndex(row, period)];
        }
    }
    channel.voice_period = period;
}

void Replayer::Vibrato(Channel& channel)
{
    const int amplitude =
        WaveAmplitude(channel.wave_control, channel.vibrato_position, channel.vibrato_position);
    const int delta = amplitude * (channel.vibrato & 0x0F) >> 7;
    const int period =
        (channel.vibrato_position & 0x80) != 0 ? channel.period - delta : channel.period + delta;
    channel.voice_period = static_cast<std::uint16_t>(period);
    channel.vibrato_position =
        static_cast<std::uint8_t>(channel.vibrato_position + (channel.vibrato >> 2 & 0x3C));
}

void Replayer::Tremolo(Channel& channel)
{
    const int param = ParamOf(channel.command);
    if ((param & 0x0F) != 0) {
        channel.tremolo = static_cast<std::uint8_t>((channel.tremolo & 0xF0) | (param & 0x0F));
    }
    if ((param & 0xF0) != 0) {
        channel.tremolo = static_cast<std::uint8_t>((channel.tremolo & 0x0F) | (param & 0xF0));
    }
    const int amplitude = WaveAmplitude(channel.wave_control >> 4, channel.tremolo_position,
                                        channel.vibrato_position);
    const int delta = amplitude * (channel.tremolo & 0x0F) >> 6;
    const int volume =
        (channel.tremolo_position & 0x80) != 0 ? channel.volume - delta : channel.volume + delta;
    // The voice sounds the wave; the channel's own volume stays.
    channel.voice_volume = std::clamp(volume, 0, kMaxVolume);
    channel.tremolo_position =
        static_cast<std::uint8_t>(channel.tremolo_position + (channel.tremolo >> 2 & 0x3C));
}

// Axy slides up by x if x is not 0, else down by y.
void Replayer::VolumeSlide(Channel& channel)
{
    const int param = ParamOf(channel.command);
    const int up = param >> 4;
    const int volume = up != 0 ? std::min(channel.volume + up, kMaxVolume)
                               : std::max(channel.volume - (param & 0x0F), 0);
    channel.volume = static_cast<std::uint8_t>(volume);
    channel.voice_volume = volume;
}

void Replayer::Arpeggio(Channel& channel)
{
    const int param = ParamOf(channel.command);
    int step = 0;
    switch (counter_ % 3) {
        case 0:
            channel.voice_period = channel.period;
            return;
        case 1:
            step = param >> 4;
            break;
        default:
            step = param & 0x0F;
            break;
    }
    if (Wide()) {
        // The PC trackers' scale goes on past B-3, where ProTracker's reads into the next row.
        const int note = WideNoteIndex(channel.finetune, channel.period);
        channel.voice_period =
            WidePeriod(channel.finetune, std::min(note + step, kHighestWideNote));
        return;
    }
    const std::uint16_t* row = PeriodRow(channel.finetune);
    for (int note = 0; note < kPeriodRowEntries; ++note) {
        if (channel.period >= row[note]) {
            channel.voice_period = row[note + step];
            return;
        }
    }
}

// 9xx starts the sample xx * 256 bytes in; an offset at or past the sample's end leaves one
// word to play before the loop, or silence when there is none. ProTracker compares the two as
// signed 16-bit words: the length of a sample past 64 KiB is negative there, every offset lies
// past it, and the note plays its one word. The PC trackers compare them as they are.
void Replayer::SampleOffset(Channel& channel)
{
    const int param = ParamOf(channel.command);
    if (param != 0) {
        channel.sample_offset = static_cast<std::uint8_t>(param);
    }
    const int offset_words = channel.sample_offset << 7;
    const int length_words =
        Wide() ? channel.length_words : static_cast<std::int16_t>(channel.length_words);
    if (offset_words < length_words) {
        channel.length_words = static_cast<std::uint16_t>(channel.length_words - offset_words);
        channel.start += 2u * offset_words;
    } else {
        channel.length_words = 1;
    }
}

// E9x starts the note again every x ticks; on the first tick only when the cell has no note,
// which started it already.
void Replayer::Retrigger(Channel& channel)
{
    const int x = ExtendedParamOf(channel.command);
    if (x == 0) {
        return;
    }
    if (counter_ == 0 && NotePeriod(channel.note) != 0) {
        return;
    }
    if (counter_ % x == 0) {
        Trigger(channel);
    }
}

// EFx, ProTracker 2's "funk repeat": at its speed, the byte after the last one inverted in the
// channel's loop (wrapping round to the loop's start) becomes its ones' complement in the
// card's memory, where it stays until the module is loaded again. The count runs on every
// tick but the first of a row, on every channel, whatever its command, once a speed is set.
void Replayer::InvertLoop(Channel& channel)
{
    if (channel.invert_speed == 0) {
        return;
    }
    channel.invert_count =
        static_cast<std::uint8_t>(channel.invert_count + kInvertLoopSteps[channel.invert_speed]);
    if (channel.invert_count < kInvertLoopCount) {
        return;
    }
    channel.invert_count = 0;
    ++channel.inverted_address;
    if (channel.inverted_address >= channel.loop_start + 2u * channel.loop_length_words) {
        channel.inverted_address = channel.loop_start;
    }
    card_.InvertSampleByte(channel.inverted_address);
}

void Replayer::Trigger(Channel& channel)
{
    channel.trigger = true;
    channel.trigger_start = channel.start;
    channel.trigger_length_words = channel.length_words;
    channel.voice_period = channel.period;
}

void Replayer::WriteVoices(std::uint16_t master_volume)
{
    const int master = std::min<int>(master_volume, kMaxVolume);
    for (int index = 0; index < module_.channels; ++index) {
        Channel& channel = channels_[index];
        if (channel.trigger) {
            channel.trigger = false;
            card_.Trigger(index, channel.trigger_start, 2u * channel.trigger_length_words);
        }
        card_.SetLoop(index, channel.loop_start, 2u * channel.loop_length_words);
        card_.SetPeriod(index, channel.voice_period);
        // The nearest of the card's 64 steps, halves up.
        card_.SetVolume(index, (channel.voice_volume * master + 32) / 64);
    }
}

TickView Replayer::View() const
{
    TickView view;
    view.tick = ticks_ - 1;
    view.position = played_position_;
    view.pattern = module_.orders[played_position_];
    view.row = played_row_;
    view.frame = frame_;
    view.speed = speed_;
    view.tempo = tempo_;
    view.channels = module_.channels;
    for (int index = 0; index < module_.channels; ++index) {
        const Channel& channel = channels_[index];
        ChannelView& shown = view.channel[index];
        shown.sounding = card_.Sounding(index);
        shown.period = shown.sounding ? channel.voice_period : 0;
        shown.sample = channel.sample;
        shown.volume = channel.voice_volume;
        shown.finetune = channel.finetune;
    }
    return view;
}

}  // namespace music
