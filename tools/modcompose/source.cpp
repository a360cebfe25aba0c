#include "modcompose/source.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <map>
#include <vector>

#include "files/shown_text.h"
#include "modcompose/notes.h"

namespace modcompose {
namespace {

// The reader's player keeps every pattern in conventional memory, 2 KiB each beside its
// transfer buffer; a hundred leave it room to spare.
constexpr int kMaxPatterns = 100;
constexpr std::size_t kTitleBytes = 20;
constexpr std::size_t kSampleNameBytes = 22;

constexpr unsigned Bit(Kind kind)
{
    return 1u << static_cast<unsigned>(kind);
}
constexpr unsigned kTone = Bit(Kind::kTone);
constexpr unsigned kFm = Bit(Kind::kFm);
constexpr unsigned kPluck = Bit(Kind::kPluck);
constexpr unsigned kDrum = Bit(Kind::kDrum);
constexpr unsigned kMetal = Bit(Kind::kMetal);
constexpr unsigned kAll = kTone | kFm | kPluck | kDrum | kMetal;

struct NumberKey {
    std::string_view key;
    double Instrument::*field = nullptr;
    double min = 0;
    double max = 0;
    unsigned kinds = 0;  // the kinds of sound the key means something to
    bool whole = false;  // counts, not measures
};

constexpr std::array kNumberKeys = {
    NumberKey{"attack", &Instrument::attack_ms, 0, 5000, kAll},
    NumberKey{"decay", &Instrument::decay_ms, 1, 20000, kAll},
    NumberKey{"sustain", &Instrument::sustain, 0, 1, kTone | kFm},
    NumberKey{"length", &Instrument::length_ms, 0, 20000, kAll},
    NumberKey{"loop", &Instrument::loop_ms, 0, 10000, kTone | kFm},
    NumberKey{"cycle", &Instrument::cycle, 4, 512, kTone | kFm | kPluck, true},
    NumberKey{"voices", &Instrument::voices, 1, 7, kTone | kFm, true},
    NumberKey{"detune", &Instrument::detune, 0, 100, kTone | kFm},
    NumberKey{"width", &Instrument::width, 0.02, 0.98, kTone},
    NumberKey{"sub", &Instrument::sub, 0, 2, kTone},
    NumberKey{"cutoff", &Instrument::cutoff, 0, 40000, kTone},
    NumberKey{"cutoff_start", &Instrument::cutoff_start, 1, 40000, kTone},
    NumberKey{"q", &Instrument::q, 0.5, 20, kTone},
    NumberKey{"sweep", &Instrument::sweep_ms, 1, 20000, kTone | kFm | kDrum},
    NumberKey{"ratio", &Instrument::ratio, 0.25, 16, kFm},
    NumberKey{"index", &Instrument::index, 0, 20, kFm},
    NumberKey{"index_start", &Instrument::index_start, 0, 20, kFm},
    NumberKey{"damp", &Instrument::damp, 0, 1, kPluck},
    NumberKey{"bright", &Instrument::bright, 0.01, 1, kPluck},
    NumberKey{"freq", &Instrument::freq, 10, 15000, kDrum | kMetal},
    NumberKey{"freq_end", &Instrument::freq_end, 10, 15000, kDrum},
    NumberKey{"noise", &Instrument::noise, 0, 4, kDrum | kMetal},
    NumberKey{"noise_decay", &Instrument::noise_decay_ms, 1, 20000, kDrum},
    NumberKey{"hp", &Instrument::hp, 0, 20000, kDrum | kMetal},
    NumberKey{"lp", &Instrument::lp, 0, 20000, kDrum},
    NumberKey{"click", &Instrument::click, 0, 4, kDrum},
    NumberKey{"drive", &Instrument::drive, 0, 20, kDrum},
};

struct KindName {
    std::string_view name;
    Kind kind = Kind::kEmpty;
};
constexpr std::array kKinds = {KindName{"tone", Kind::kTone}, KindName{"fm", Kind::kFm},
                               KindName{"pluck", Kind::kPluck}, KindName{"drum", Kind::kDrum},
                               KindName{"metal", Kind::kMetal}};

struct WaveName {
    std::string_view name;
    Wave wave = Wave::kSine;
};
constexpr std::array kWaves = {WaveName{"sine", Wave::kSine}, WaveName{"triangle", Wave::kTriangle},
                               WaveName{"saw", Wave::kSaw}, WaveName{"square", Wave::kSquare},
                               WaveName{"pulse", Wave::kPulse}};

struct Token {
    std::string_view text;
    bool quoted = false;
};

using TrackRows = std::array<Cell, kRows>;

// One channel's rows; a pattern repeats a shorter track to fill its 64 rows.
struct Track {
    int length = kRows;
    TrackRows rows{};
};

struct NamedPattern {
    int line = 0;
    std::array<TrackRows, kChannels> channels{};
    int number = -1;  // given by its first place in the order list
};

std::optional<int> ParseInt(std::string_view text, int base)
{
    int value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<double> ParseDouble(std::string_view text)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return value;
}

std::optional<int> ParseHex(std::string_view text, std::size_t digits)
{
    if (text.size() != digits || text.front() == '+' || text.front() == '-') {
        return std::nullopt;
    }
    return ParseInt(text, 16);
}

// A word of the source in a message: escaped and cut, as the source is outside text.
std::string Quote(std::string_view text)
{
    return "'" + files::Shown(text) + "'";
}

std::string Hex2(int value)
{
    constexpr std::string_view kDigits = "0123456789ABCDEF";
    return {kDigits[static_cast<std::size_t>(value >> 4)],
            kDigits[static_cast<std::size_t>(value & 15)]};
}

// A limit as the source would write it: 0.5, 20, 40000.
std::string Number(double value)
{
    std::string text = std::to_string(value);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') {
        text.pop_back();
    }
    return text;
}

class Parser {
public:
    ParseResult Run(std::string_view text)
    {
        int number = 0;
        while (!text.empty() && !failed_) {
            const std::size_t end = text.find('\n');
            std::string_view line = text.substr(0, end);
            text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
            line_ = ++number;
            line_text_ = line;
            Line(line);
        }
        if (!failed_) {
            CloseBlock();
            Finish();
        }
        ParseResult result;
        if (failed_) {
            result.error = error_;
        } else {
            result.song = std::move(song_);
        }
        return result;
    }

private:
    enum class Block { kNone, kInstrument, kTrack };

    // `at` is the word the message is about, a part of the line; without one the message is
    // about the statement, and its column is that of the line's first word.
    bool Fail(std::string message, std::string_view at = {})
    {
        if (!failed_) {
            failed_ = true;
            error_ = {line_, ColumnOf(at), std::move(message)};
        }
        return false;
    }

    int ColumnOf(std::string_view at) const
    {
        const char* begin = line_text_.data();
        const char* end = begin + line_text_.size();
        if (at.data() != nullptr && at.data() >= begin && at.data() <= end) {
            return static_cast<int>(at.data() - begin) + 1;
        }
        const std::size_t first = line_text_.find_first_not_of(" \t\r");
        return first == std::string_view::npos ? 0 : static_cast<int>(first) + 1;
    }

    bool Tokenize(std::string_view line, std::vector<Token>& tokens)
    {
        std::size_t at = 0;
        while (at < line.size()) {
            const char c = line[at];
            // Only a word can start a comment: the sharp of "G#2" is part of its note.
            if (c == '#') {
                break;
            }
            if (c == ' ' || c == '\t' || c == '\r') {
                ++at;
                continue;
            }
            if (c == '"') {
                const std::size_t close = line.find('"', at + 1);
                if (close == std::string_view::npos) {
                    return Fail("a name in quotes has no closing quote", line.substr(at, 1));
                }
                tokens.push_back({line.substr(at + 1, close - at - 1), true});
                at = close + 1;
                continue;
            }
            std::size_t end = at;
            while (end < line.size() && line[end] != ' ' && line[end] != '\t' &&
                   line[end] != '\r') {
                ++end;
            }
            tokens.push_back({line.substr(at, end - at), false});
            at = end;
        }
        return true;
    }

    void Line(std::string_view line)
    {
        std::vector<Token> tokens;
        if (!Tokenize(line, tokens) || tokens.empty()) {
            return;
        }
        const bool indented = line.front() == ' ' || line.front() == '\t';
        if (indented) {
            if (block_ == Block::kInstrument) {
                InstrumentKeys(tokens);
            } else if (block_ == Block::kTrack) {
                TrackRow(tokens);
            } else {
                Fail("an indented line belongs under an instrument or a track");
            }
            return;
        }
        CloseBlock();
        const std::string_view word = tokens.front().text;
        if (word == "title") {
            Title(tokens);
        } else if (word == "instrument") {
            InstrumentHead(tokens);
        } else if (word == "track") {
            TrackHead(tokens);
        } else if (word == "pattern") {
            PatternLine(tokens);
        } else if (word == "order") {
            OrderLine(tokens);
        } else {
            Fail(Quote(word) + " is not a statement: title, instrument, track, pattern or order",
                 word);
        }
    }

    void Title(const std::vector<Token>& tokens)
    {
        if (tokens.size() != 2 || !tokens[1].quoted) {
            Fail("title takes one name in quotes");
        } else if (tokens[1].text.size() > kTitleBytes) {
            Fail("the title is longer than 20 characters");
        } else {
            song_.title = tokens[1].text;
        }
    }

    void InstrumentHead(const std::vector<Token>& tokens)
    {
        if (tokens.size() < 3 || !tokens[2].quoted) {
            Fail("instrument takes a number 01 to 1F, a name in quotes and its sound");
            return;
        }
        const std::optional<int> number = ParseHex(tokens[1].text, 2);
        if (!number || *number < 1 || *number > kSampleSlots) {
            Fail(Quote(tokens[1].text) + " is not an instrument number 01 to 1F", tokens[1].text);
            return;
        }
        Instrument& in = song_.instruments[static_cast<std::size_t>(*number - 1)];
        if (in.line != 0) {
            Fail("instrument " + std::string(tokens[1].text) + " is already defined on line " +
                 std::to_string(in.line));
            return;
        }
        if (tokens[2].text.size() > kSampleNameBytes) {
            Fail("the instrument's name is longer than 22 characters");
            return;
        }
        in.line = line_;
        in.name = tokens[2].text;
        in.seed = static_cast<std::uint32_t>(*number);
        instrument_ = &in;
        block_ = Block::kInstrument;
        std::size_t next = 3;
        if (next < tokens.size() && tokens[next].text.find('=') == std::string_view::npos) {
            const auto kind = std::find_if(kKinds.begin(), kKinds.end(), [&](const KindName& k) {
                return k.name == tokens[next].text;
            });
            if (kind == kKinds.end()) {
                Fail(Quote(tokens[next].text) +
                         " is not a kind of sound: tone, fm, pluck, drum or metal",
                     tokens[next].text);
                return;
            }
            in.kind = kind->kind;
            ++next;
        }
        InstrumentKeys({tokens.begin() + static_cast<std::ptrdiff_t>(next), tokens.end()});
    }

    void InstrumentKeys(const std::vector<Token>& tokens)
    {
        Instrument& in = *instrument_;
        for (const Token& token : tokens) {
            const std::size_t eq = token.text.find('=');
            if (token.quoted || eq == std::string_view::npos) {
                Fail("expected key=value, found " + Quote(token.text));
                return;
            }
            if (in.kind == Kind::kEmpty) {
                Fail("an instrument without a kind of sound takes no parameters");
                return;
            }
            const std::string_view key = token.text.substr(0, eq);
            if (!InstrumentKey(in, key, token.text.substr(eq + 1))) {
                return;
            }
            in.places.push_back({std::string(key), line_, ColumnOf(key)});
        }
    }

    bool InstrumentKey(Instrument& in, std::string_view key, std::string_view value)
    {
        if (key == "wave") {
            if (in.kind != Kind::kTone) {
                return Fail("wave belongs to a tone");
            }
            const auto wave = std::find_if(kWaves.begin(), kWaves.end(),
                                           [&](const WaveName& w) { return w.name == value; });
            if (wave == kWaves.end()) {
                return Fail(Quote(value) + " is not a wave: sine, triangle, saw, square or pulse",
                            value);
            }
            in.wave = wave->wave;
            return true;
        }
        if (key == "note") {
            const std::optional<int> note = ParseNote(value);
            if (!note) {
                return Fail(Quote(value) + " is not a note C-1 to B-3", value);
            }
            in.note = *note;
            return true;
        }
        if (key == "volume" || key == "seed") {
            const std::optional<int> number = ParseInt(value, 10);
            const int max = key == "volume" ? 64 : 1'000'000'000;
            if (!number || *number < 0 || *number > max) {
                return Fail(std::string(key) + " takes a whole number 0 to " + std::to_string(max));
            }
            if (key == "volume") {
                in.volume = *number;
            } else {
                in.seed = static_cast<std::uint32_t>(*number);
            }
            return true;
        }
        const auto entry = std::find_if(kNumberKeys.begin(), kNumberKeys.end(),
                                        [&](const NumberKey& k) { return k.key == key; });
        if (entry == kNumberKeys.end()) {
            return Fail(Quote(key) + " is not an instrument parameter", key);
        }
        if ((entry->kinds & Bit(in.kind)) == 0) {
            return Fail(Quote(key) + " means nothing to this kind of sound", key);
        }
        const std::optional<double> number = ParseDouble(value);
        if (!number || *number < entry->min || *number > entry->max ||
            (entry->whole && *number != static_cast<int>(*number))) {
            return Fail(std::string(key) + " takes a " + (entry->whole ? "whole " : "") +
                        "number from " + Number(entry->min) + " to " + Number(entry->max));
        }
        in.*(entry->field) = *number;
        return true;
    }

    void TrackHead(const std::vector<Token>& tokens)
    {
        if (tokens.size() < 2 || tokens[1].quoted) {
            Fail("track takes a name");
            return;
        }
        const std::string name(tokens[1].text);
        if (name == "-" || name == "+" || name == "=" || name == "loop") {
            Fail(Quote(name) + " is reserved and cannot name a track", name);
            return;
        }
        if (tracks_.count(name) != 0) {
            Fail("track " + Quote(name) + " is already defined");
            return;
        }
        Track track;
        if (tokens.size() >= 3 && tokens[2].text == "=") {
            if (!DerivedTrack(tokens, track)) {
                return;
            }
        } else {
            for (std::size_t i = 2; i < tokens.size(); ++i) {
                const std::string_view text = tokens[i].text;
                const std::optional<int> value =
                    text.starts_with("length=") ? ParseInt(text.substr(7), 10) : std::nullopt;
                if (!value || *value < 1 || kRows % *value != 0) {
                    Fail("a track takes length=N, N dividing 64, found " + Quote(text));
                    return;
                }
                track.length = *value;
            }
        }
        block_ = Block::kTrack;
        track_name_ = name;
        track_ = track;
        last_row_ = -1;
    }

    void TrackRow(const std::vector<Token>& tokens)
    {
        if (tokens.size() != 4) {
            Fail("a row is: row note instrument effect, as 08 C-2 01 C20 or 08 --- .. ...");
            return;
        }
        const std::optional<int> row = ParseInt(tokens[0].text, 10);
        if (!row || *row < 0 || *row >= track_.length) {
            Fail(Quote(tokens[0].text) + " is not a row of this track, 00 to " +
                     std::to_string(track_.length - 1),
                 tokens[0].text);
            return;
        }
        if (*row <= last_row_) {
            Fail("row " + std::string(tokens[0].text) + " comes after row " +
                 std::to_string(last_row_) + ": rows go down the track");
            return;
        }
        last_row_ = *row;
        Cell cell;
        if (!ParseCell(tokens, cell)) {
            return;
        }
        track_.rows[static_cast<std::size_t>(*row)] = cell;
    }

    bool ParseCell(const std::vector<Token>& tokens, Cell& cell)
    {
        if (tokens[1].text != "---") {
            const std::optional<int> note = ParseNote(tokens[1].text);
            if (!note) {
                return Fail(Quote(tokens[1].text) + " is not a note C-1 to B-3, nor ---",
                            tokens[1].text);
            }
            cell.note = *note;
        }
        if (tokens[2].text != "..") {
            const std::optional<int> number = ParseHex(tokens[2].text, 2);
            if (!number || *number < 1 || *number > kSampleSlots) {
                return Fail(Quote(tokens[2].text) + " is not an instrument 01 to 1F, nor ..",
                            tokens[2].text);
            }
            if (!CheckInstrument(*number)) {
                return false;
            }
            cell.instrument = *number;
        }
        if (tokens[3].text != "...") {
            const std::optional<int> effect = ParseHex(tokens[3].text, 3);
            if (!effect) {
                return Fail(
                    Quote(tokens[3].text) + " is not an effect of three hex digits, nor ...",
                    tokens[3].text);
            }
            cell.effect = *effect >> 8;
            cell.param = *effect & 0xFF;
            return CheckEffect(cell);
        }
        return true;
    }

    bool CheckInstrument(int number)
    {
        const Instrument& in = song_.instruments[static_cast<std::size_t>(number - 1)];
        const std::string name = Hex2(number);
        if (in.line == 0) {
            return Fail("instrument " + name + " is not defined");
        }
        if (in.kind == Kind::kEmpty) {
            return Fail("instrument " + name + " has no sound");
        }
        return true;
    }

    // The effects whose parameter can be wrong in a way that a player would quietly misread.
    bool CheckEffect(const Cell& cell)
    {
        if (cell.effect == 0xC && cell.param > 64) {
            return Fail("C sets a volume of 00 to 40 (64)");
        }
        if (cell.effect == 0xD && ((cell.param & 0xF) > 9 || cell.param >= 0x64)) {
            return Fail("D takes the next pattern's row in decimal, 00 to 63");
        }
        if (cell.effect == 0xF && cell.param == 0) {
            return Fail("F00 would stop the song");
        }
        return true;
    }

    // NAME = PART + PART ... [transpose=N] [delay=N] [instrument=II] [volume=N]: the parts one
    // after another, then moved as the options say. Rows given below it replace the result's.
    bool DerivedTrack(const std::vector<Token>& tokens, Track& track)
    {
        track.length = 0;
        std::size_t i = 3;
        while (true) {
            if (i >= tokens.size()) {
                return Fail("track NAME = takes the tracks it is made of, joined by +");
            }
            const auto found = tracks_.find(std::string(tokens[i].text));
            if (found == tracks_.end()) {
                return Fail("track " + Quote(tokens[i].text) + " is not defined");
            }
            const Track& part = found->second;
            if (track.length + part.length > kRows) {
                return Fail("the parts make more than 64 rows");
            }
            std::copy_n(part.rows.begin(), part.length, track.rows.begin() + track.length);
            track.length += part.length;
            ++i;
            if (i == tokens.size() || tokens[i].text != "+") {
                break;
            }
            ++i;
        }
        if (kRows % track.length != 0) {
            return Fail("the parts make " + std::to_string(track.length) +
                        " rows, which does not divide 64");
        }
        int transpose = 0;
        int delay = 0;
        int instrument = 0;
        int volume = -1;
        for (; i < tokens.size(); ++i) {
            const std::string_view text = tokens[i].text;
            const std::size_t eq = text.find('=');
            const std::string_view key = text.substr(0, eq);
            const std::string_view value = eq == std::string_view::npos ? "" : text.substr(eq + 1);
            std::optional<int> number;
            if (key == "transpose") {
                number = ParseInt(value.starts_with('+') ? value.substr(1) : value, 10);
                if (!number || *number < -35 || *number > 35) {
                    return Fail("transpose takes semitones, -35 to +35");
                }
                transpose = *number;
            } else if (key == "delay") {
                number = ParseInt(value, 10);
                if (!number || *number < 0 || *number >= track.length) {
                    return Fail("delay takes rows, 0 to the track's length less one");
                }
                delay = *number;
            } else if (key == "instrument") {
                number = ParseHex(value, 2);
                if (!number || *number < 1 || *number > kSampleSlots) {
                    return Fail("instrument takes a number 01 to 1F");
                }
                if (!CheckInstrument(*number)) {
                    return false;
                }
                instrument = *number;
            } else if (key == "volume") {
                number = ParseInt(value, 10);
                if (!number || *number < 0 || *number > 64) {
                    return Fail("volume takes 0 to 64");
                }
                volume = *number;
            } else {
                return Fail(
                    Quote(text) + " is not + PART, transpose=N, delay=N, instrument=II or volume=N",
                    text);
            }
        }
        // Rows pushed past the end by the delay fall off it, as they would off a tracker's page.
        Track moved;
        moved.length = track.length;
        for (int row = 0; row + delay < track.length; ++row) {
            Cell cell = track.rows[static_cast<std::size_t>(row)];
            if (cell.note >= 0) {
                cell.note += transpose;
                if (cell.note < 0 || cell.note >= kNoteCount) {
                    return Fail("transposed by " + std::to_string(transpose) + ", row " +
                                std::to_string(row) + " leaves the notes C-1 to B-3");
                }
            }
            if (instrument != 0 && cell.instrument != 0) {
                cell.instrument = instrument;
            }
            // A note that names its instrument starts at the instrument's volume: the C command
            // is the only way to play it at another. A cell has room for one effect, so a note
            // that brings its own (a cut, an arpeggio, its own volume) keeps it.
            if (volume >= 0 && cell.note >= 0 && cell.instrument != 0 && cell.effect == 0 &&
                cell.param == 0) {
                cell.effect = 0xC;
                cell.param = volume;
            }
            moved.rows[static_cast<std::size_t>(row + delay)] = cell;
        }
        track = moved;
        return true;
    }

    void CloseBlock()
    {
        if (block_ == Block::kTrack) {
            tracks_[track_name_] = track_;
        }
        block_ = Block::kNone;
    }

    void PatternLine(const std::vector<Token>& tokens)
    {
        if (tokens.size() != 2 + kChannels) {
            Fail("pattern takes a name and the tracks of all 8 channels, - for a silent one");
            return;
        }
        const std::string name(tokens[1].text);
        if (name == "loop" || patterns_.count(name) != 0) {
            Fail("pattern " + Quote(name) + " is already defined or reserved");
            return;
        }
        NamedPattern pattern;
        pattern.line = line_;
        for (int channel = 0; channel < kChannels; ++channel) {
            const std::string track(tokens[static_cast<std::size_t>(2 + channel)].text);
            if (track == "-") {
                continue;
            }
            const auto found = tracks_.find(track);
            if (found == tracks_.end()) {
                Fail("track " + Quote(track) + " is not defined");
                return;
            }
            const Track& rows = found->second;
            for (int row = 0; row < kRows; ++row) {
                pattern.channels[static_cast<std::size_t>(channel)][static_cast<std::size_t>(row)] =
                    rows.rows[static_cast<std::size_t>(row % rows.length)];
            }
        }
        patterns_[name] = pattern;
        pattern_names_.push_back(name);
    }

    void OrderLine(const std::vector<Token>& tokens)
    {
        for (std::size_t i = 1; i < tokens.size(); ++i) {
            const std::string name(tokens[i].text);
            if (name == "loop") {
                if (restart_given_) {
                    Fail("the order list has one loop point");
                    return;
                }
                restart_given_ = true;
                song_.restart = static_cast<int>(song_.orders.size());
                continue;
            }
            const auto found = patterns_.find(name);
            if (found == patterns_.end()) {
                Fail("pattern " + Quote(name) + " is not defined");
                return;
            }
            if (song_.orders.size() == kMaxOrders) {
                Fail("the order list is longer than 128");
                return;
            }
            NamedPattern& pattern = found->second;
            if (pattern.number < 0) {
                if (song_.patterns.size() == kMaxPatterns) {
                    Fail("more than 100 patterns");
                    return;
                }
                pattern.number = static_cast<int>(song_.patterns.size());
                PatternRows rows{};
                for (std::size_t row = 0; row < kRows; ++row) {
                    for (std::size_t channel = 0; channel < kChannels; ++channel) {
                        rows[row][channel] = pattern.channels[channel][row];
                    }
                }
                song_.patterns.push_back(rows);
            }
            song_.orders.push_back(pattern.number);
        }
    }

    // A module stores only the patterns its order list reaches, so an unused one would be lost.
    void Finish()
    {
        for (const std::string& name : pattern_names_) {
            const NamedPattern& pattern = patterns_.at(name);
            if (pattern.number < 0) {
                line_ = pattern.line;
                Fail("pattern " + Quote(name) + " is not in the order list");
                return;
            }
        }
        if (song_.orders.empty()) {
            line_ = std::max(line_, 1);
            Fail("the song has no order list");
            return;
        }
        if (song_.restart >= static_cast<int>(song_.orders.size())) {
            Fail("the loop point is after the last pattern of the order list");
        }
    }

    Song song_;
    int line_ = 0;
    std::string_view line_text_;  // the line being read
    bool failed_ = false;
    SourceError error_;

    Block block_ = Block::kNone;
    Instrument* instrument_ = nullptr;
    std::string track_name_;
    Track track_;
    int last_row_ = -1;

    std::map<std::string, Track> tracks_;
    std::map<std::string, NamedPattern> patterns_;
    std::vector<std::string> pattern_names_;
    bool restart_given_ = false;
};

}  // namespace

ParseResult ParseSource(std::string_view text)
{
    return Parser().Run(text);
}

}  // namespace modcompose
