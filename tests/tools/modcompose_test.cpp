#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "modcompose/compose.h"

namespace {

using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr std::size_t kHeaderBytes = 1084;
constexpr std::size_t kPatternBytes = 64 * 8 * 4;

int Word(const std::vector<std::uint8_t>& mod, std::size_t at)
{
    return mod[at] << 8 | mod[at + 1];
}

std::size_t SampleHeader(int slot)
{
    return 20 + 30 * static_cast<std::size_t>(slot - 1);
}

std::vector<std::uint8_t> Cell(const std::vector<std::uint8_t>& mod, int pattern, int row,
                               int channel)
{
    const std::size_t at = kHeaderBytes + static_cast<std::size_t>(pattern) * kPatternBytes +
                           static_cast<std::size_t>(row * 32 + channel * 4);
    return {mod.begin() + static_cast<std::ptrdiff_t>(at),
            mod.begin() + static_cast<std::ptrdiff_t>(at + 4)};
}

// The tone's sample at C-2 (8287 Hz): 20 ms make 166 bytes before the loop, 10 ms of loop
// round to three 32-byte cycles. The drum's 4 ms at C-3 (16574 Hz) make 66 bytes.
constexpr const char* kTiny = R"(title "tiny"
instrument 01 "beep" tone note=C-2 cycle=32 wave=square length=20 loop=10 sustain=0.5 volume=40
instrument 02 "tick" drum length=4
instrument 1F "hello"
track melody
    00 C-2 01 C20
    63 B-3 02 F06
track low = melody delay=1 transpose=-12 instrument=02
pattern one melody - - - - - - low
pattern two - melody - - - - - -
order one loop two one
)";

TEST(ModComposeTest, ATinySourceComposesToTheExpectedBytes)
{
    const modcompose::ComposeResult result = modcompose::Compose(kTiny);
    ASSERT_EQ(result.error.message, "");
    const std::vector<std::uint8_t>& mod = result.module;
    ASSERT_EQ(mod.size(), kHeaderBytes + 2 * kPatternBytes + 166 + 96 + 66);

    EXPECT_EQ(std::string(mod.begin(), mod.begin() + 5), std::string("tiny\0", 5));
    const std::size_t beep = SampleHeader(1);
    EXPECT_EQ(std::string(mod.begin() + beep, mod.begin() + beep + 4), "beep");
    EXPECT_EQ(Word(mod, beep + 22), 131) << "length in words";
    EXPECT_EQ(mod[beep + 24], 0) << "finetune";
    EXPECT_EQ(mod[beep + 25], 40) << "volume";
    EXPECT_EQ(Word(mod, beep + 26), 83) << "loop start in words";
    EXPECT_EQ(Word(mod, beep + 28), 48) << "loop length in words";
    const std::size_t tick = SampleHeader(2);
    EXPECT_EQ(Word(mod, tick + 22), 33);
    EXPECT_EQ(Word(mod, tick + 26), 0);
    EXPECT_EQ(Word(mod, tick + 28), 1) << "a sample that plays once loops one word";
    const std::size_t hello = SampleHeader(31);
    EXPECT_EQ(std::string(mod.begin() + hello, mod.begin() + hello + 5), "hello");
    EXPECT_EQ(Word(mod, hello + 22), 0);
    EXPECT_EQ(mod[hello + 25], 0);

    EXPECT_EQ(mod[950], 3) << "song length";
    EXPECT_EQ(mod[951], 1) << "restart position";
    EXPECT_EQ((std::vector<std::uint8_t>(mod.begin() + 952, mod.begin() + 956)),
              (std::vector<std::uint8_t>{0, 1, 0, 0}));
    EXPECT_EQ(std::string(mod.begin() + 1080, mod.begin() + 1084), "8CHN");

    // Sample number split over two nibbles, the period in twelve bits, the effect and its value.
    EXPECT_EQ(Cell(mod, 0, 0, 0), (std::vector<std::uint8_t>{0x01, 0xAC, 0x1C, 0x20}));
    EXPECT_EQ(Cell(mod, 0, 63, 0), (std::vector<std::uint8_t>{0x00, 0x71, 0x2F, 0x06}));
    EXPECT_EQ(Cell(mod, 0, 1, 7), (std::vector<std::uint8_t>{0x03, 0x58, 0x2C, 0x20}))
        << "the low track: a row later, an octave down, on the drum";
    EXPECT_EQ(Cell(mod, 0, 0, 7), (std::vector<std::uint8_t>{0, 0, 0, 0}));
    EXPECT_EQ(Cell(mod, 1, 0, 1), (std::vector<std::uint8_t>{0x01, 0xAC, 0x1C, 0x20}));

    const std::size_t tick_data = kHeaderBytes + 2 * kPatternBytes + 166 + 96;
    EXPECT_EQ(mod[tick_data], 0) << "a player repeats a finished sample's first word";
    EXPECT_EQ(mod[tick_data + 1], 0);
}

// A loop whose end does not run on into its start clicks on every pass. The sample just before
// the loop and the loop's last one stand at the same point of the wave.
TEST(ModComposeTest, LoopsEndWhereTheyBegin)
{
    const char* const kSounds[] = {
        "tone wave=saw voices=3 detune=10 cutoff=2000 cutoff_start=6000 sustain=0.7 loop=400",
        "tone wave=pulse width=0.3 sub=0.8 cycle=64 sustain=0.5 loop=80",
        "fm ratio=3.5 index_start=4 index=1 voices=2 detune=8 sustain=0.6 loop=500",
    };
    for (const char* sound : kSounds) {
        const std::string source = std::string("instrument 01 \"s\" ") + sound +
                                   "\ntrack t\n    00 C-3 01 ...\npattern p t - - - - - - -\n"
                                   "order p\n";
        const modcompose::ComposeResult result = modcompose::Compose(source);
        ASSERT_EQ(result.error.message, "") << sound;
        const std::vector<std::uint8_t>& mod = result.module;
        const std::size_t data = kHeaderBytes + kPatternBytes;
        const std::size_t start = data + 2 * static_cast<std::size_t>(Word(mod, 20 + 26));
        const std::size_t end = start + 2 * static_cast<std::size_t>(Word(mod, 20 + 28));
        ASSERT_GT(end, start + 2) << sound;
        ASSERT_EQ(end, mod.size()) << sound;
        const int before = static_cast<std::int8_t>(mod[start - 1]);
        const int last = static_cast<std::int8_t>(mod[end - 1]);
        EXPECT_LE(std::abs(before - last), 2) << sound;
    }
}

// volume=N puts a C command on every note that names its instrument and has room for one; the
// player would otherwise start such a note at the instrument's volume whatever the track meant.
TEST(ModComposeTest, AVolumeOptionSetsTheNotesThatHaveNoEffectOfTheirOwn)
{
    const modcompose::ComposeResult result = modcompose::Compose(R"(
instrument 01 "beep" tone length=20 volume=40
track plain
    00 C-2 01 ...
    01 C-2 01 C10
    02 C-2 .. ...
    03 C-2 01 037
    04 --- .. A02
track loud = plain volume=64
pattern p loud - - - - - - -
order p
)");
    ASSERT_EQ(result.error.message, "");
    struct Case {
        int row;
        int effect_and_param;
        const char* why;
    };
    const Case kCases[] = {
        {0, 0xC40, "a note with its instrument and no effect"},
        {1, 0xC10, "a note with a volume of its own keeps it"},
        {2, 0x000, "a note without an instrument goes on at the volume the channel has"},
        {3, 0x037, "an arpeggio keeps the cell's one effect"},
        {4, 0xA02, "a row without a note"},
    };
    for (const Case& c : kCases) {
        const std::vector<std::uint8_t> cell = Cell(result.module, 0, c.row, 0);
        EXPECT_EQ((cell[2] & 0x0F) << 8 | cell[3], c.effect_and_param) << c.why;
    }
}

TEST(ModComposeTest, ABadSourceNamesItsLineAndFault)
{
    const std::string kPlayed = "track t\n    00 C-2 01 ...\npattern p t - - - - - - -\norder p\n";
    struct Case {
        std::string source;
        int line;
        std::string message;
    };
    const Case kCases[] = {
        {"title \"x\"\nbogus 1\n", 2, "'bogus' is not a statement"},
        {"track t\n    00 H-2 .. ...\n", 2, "'H-2' is not a note"},
        {"track t\n    00 C-2 05 ...\n", 2, "instrument 05 is not defined"},
        {"track t\n    04 --- .. ...\n    02 --- .. ...\n", 3, "rows go down the track"},
        {"track t\n    00 --- .. C41\n", 2, "C sets a volume of 00 to 40"},
        {"track t\n    00 --- .. D70\n", 2, "D takes the next pattern's row"},
        {"track t\n    00 C-1 .. ...\ntrack u = t transpose=-1\n", 3, "leaves the notes C-1"},
        {"track t\n    00 C-1 .. ...\ntrack u = t volume=65\n", 3, "volume takes 0 to 64"},
        {"track t length=12\n", 1, "N dividing 64"},
        {"track t\npattern p t t\n", 2, "all 8 channels"},
        {"track t\npattern p t - - - - - - -\npattern q t - - - - - - -\norder p\n", 3,
         "'q' is not in the order list"},
        {"track t\npattern p t - - - - - - -\norder p loop\n", 3, "loop point is after the last"},
        {"instrument 01 \"k\" drum wave=saw\n", 1, "wave belongs to a tone"},
        {"instrument 01 \"k\" tone cycle=31.5\n", 1, "cycle takes a whole number"},
        {"instrument 01 \"k\" tone voices=3 detune=2 sustain=1 loop=50\n" + kPlayed, 1,
         "the detune is too fine for the loop"},
        {"instrument 01 \"k\" tone sustain=0.5\n" + kPlayed, 1, "sustain needs a loop"},
    };
    for (const Case& c : kCases) {
        const modcompose::ComposeResult result = modcompose::Compose(c.source);
        EXPECT_TRUE(result.module.empty()) << c.source;
        const std::string text = modcompose::Describe(result.error, "bad.txt");
        EXPECT_THAT(text, StartsWith("bad.txt:" + std::to_string(c.line) + ":")) << c.source;
        EXPECT_THAT(text, HasSubstr(c.message)) << c.source;
    }
}

// The column is that of the word the message quotes, else of the statement's first word.
TEST(ModComposeTest, AnErrorNamesTheColumnOfItsWord)
{
    const std::string kPlayed = "track t\n    00 C-2 01 ...\npattern p t - - - - - - -\norder p\n";
    const struct {
        std::string source;
        const char* begins;
    } kCases[] = {
        {"title \"x\"\nbogus 1\n", "bad.txt:2:1: error: 'bogus'"},
        {"track t\n    00 H-2 .. ...\n", "bad.txt:2:8: error: 'H-2'"},
        {"title \"x\n", "bad.txt:1:7: error: a name in quotes has no closing quote"},
        // A sound that cannot be made points at the parameter to change, where it is given.
        {"instrument 01 \"k\" tone\n    volume=9 sustain=0.5\n" + kPlayed,
         "bad.txt:2:14: error: sustain"},
        {"instrument 01 \"k\" tone voices=3 detune=2 loop=50 sustain=1\n" + kPlayed,
         "bad.txt:1:33: error: the detune is too fine"},
        {"instrument 01 \"k\" drum length=0\n" + kPlayed,
         "bad.txt:1:24: error: the sample is empty"},
        {"instrument 01 \"k\" tone cycle=34 length=0\n" + kPlayed,
         "bad.txt:1:33: error: the sample is empty"},
    };
    for (const auto& c : kCases) {
        const modcompose::ComposeResult result = modcompose::Compose(c.source);
        EXPECT_THAT(modcompose::Describe(result.error, "bad.txt"), StartsWith(c.begins))
            << c.source;
    }
}

}  // namespace
