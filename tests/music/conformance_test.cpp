// The replay against libxmp's ProTracker mode, tick by tick: small modules built here, one per
// family of effects, which must match outright; and every module of the shared corpus, which
// may differ only as expected_differences.txt says.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string_view>

#include "music/conformance.h"
#include "music/corpus.h"
#include "music/engine.h"
#include "music/module_builder.h"

namespace music_test {
namespace {

// A looped square wave, so that every note sounds for as long as a test looks.
SampleSpec LoopedSquare(int volume = 64, int finetune = 0)
{
    // The defaults, full volume 64 and no finetune, leave a channel's volume and period to the
    // cells alone.
    SampleSpec sample;
    sample.data = Square(512, 32);
    sample.volume = volume;
    sample.finetune = finetune;
    sample.loop_start_words = 0;
    // Loop fields count words of two bytes, so 256 words cover all 512 bytes. The sample offset
    // fixture relies on this length: effect 9 counts in steps of 256 bytes, so parameter 0x01
    // starts at byte 256, inside the sample, and 0x08 asks for byte 2048, past its end.
    sample.loop_length_words = 256;
    return sample;
}

// Lays a comparison out for a failure message. The tests stream it into an EXPECT, so it is built
// only when that check fails.
std::string Report(const Comparison& comparison)
{
    // The total counts every unexplained difference, while the list below holds just the first
    // few, so the number may be larger than the lines that follow it.
    std::string text = std::to_string(comparison.unexplained) + " differences:";
    for (const Mismatch& mismatch : comparison.first_unexplained) {
        text += "\n  " + Describe(mismatch);
    }
    // These counts are ticks and not single differences, so they do not add up with the total
    // above. They show which rules were at work around the failure.
    for (const auto& [rule, ticks] : comparison.explained) {
        text += "\n  explained by " + rule + ": " + std::to_string(ticks);
    }
    return text;
}

struct Fixture {
    const char* name;
    // The tag that tells the format: "M.K." for four channels, "6CHN" and "8CHN" for six and
    // eight. An empty one marks a Soundtracker module, and the test then builds its samples and
    // restart byte differently.
    const char* signature;
    std::vector<CellSpec> cells;
    // Left empty, no difference is allowed for, and one differing field on one tick fails the
    // fixture.
    std::set<std::string> rules = {};  // of expected_differences.txt
};

// Each fixture plays a few rows of one family of effects on a looped sample; a cell here is
// {pattern, row, channel, period, sample, effect, param}.
const std::vector<Fixture>& Fixtures()
{
    // A period or sample of 0 gives the row no new note or sample number. The song starts at speed
    // 6, so a slide acts on the 5 ticks after a row's first. In the portamento fixture C-2, period
    // 428, goes down by 5 times 8 to 388; another 5 times 0x40 would give 68, so it stops at
    // ProTracker's lowest period, 113. A 0xD 0x00 in a last row leaves the pattern, so its
    // remaining rows are not played.
    static const std::vector<Fixture> fixtures = {
        {"arpeggio",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0x0, 0x47},
          {0, 1, 0, 0, 0, 0x0, 0x37},
          {0, 2, 0, kA2, 0, 0x0, 0x0C},
          {0, 3, 0, 0, 0, 0x0, 0x00},
          {0, 4, 3, 0, 0, 0xD, 0x00}}},
        {"portamento up and down, to the period limits",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0x1, 0x08},
          {0, 1, 0, 0, 0, 0x1, 0x40},
          {0, 2, 0, 0, 0, 0x1, 0x40},
          {0, 3, 1, kE2, 1, 0x2, 0x10},
          {0, 4, 1, 0, 0, 0x2, 0x80},
          {0, 5, 1, 0, 0, 0x2, 0x80},
          {0, 6, 3, 0, 0, 0xD, 0x00}}},
        {"tone portamento with its memory, and with a volume slide",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0x0, 0x00},
          {0, 1, 0, kG2, 0, 0x3, 0x10},
          {0, 2, 0, 0, 0, 0x3, 0x00},
          {0, 3, 0, kC1, 0, 0x3, 0x40},
          {0, 4, 0, 0, 0, 0x5, 0x02},
          {0, 5, 0, 0, 0, 0x5, 0x20},
          {0, 6, 3, 0, 0, 0xD, 0x00}}},
        {"vibrato in three waveforms, with a volume slide",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0x0, 0x00},
          {0, 1, 0, 0, 0, 0x4, 0x48},
          {0, 2, 0, 0, 0, 0x4, 0x00},
          {0, 3, 0, 0, 0, 0x6, 0x04},
          {0, 0, 1, kC2, 1, 0xE, 0x41},
          {0, 1, 1, 0, 0, 0x4, 0x8F},
          {0, 2, 1, 0, 0, 0x4, 0x36},
          {0, 0, 2, kE2, 1, 0xE, 0x42},
          {0, 1, 2, 0, 0, 0x4, 0x38},
          {0, 3, 2, 0, 0, 0x6, 0x20},
          {0, 4, 3, 0, 0, 0xD, 0x00}},
         {"ramp-waveform"}},
        {"tremolo in three waveforms",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0xC, 0x20},
          {0, 1, 0, 0, 0, 0x7, 0x48},
          {0, 2, 0, 0, 0, 0x7, 0x00},
          {0, 0, 1, kC2, 1, 0xE, 0x71},
          {0, 1, 1, 0, 0, 0x7, 0x4F},
          {0, 0, 2, kE2, 1, 0xE, 0x72},
          {0, 1, 2, 0, 0, 0x7, 0x36},
          {0, 2, 2, 0, 0, 0x7, 0x00},
          {0, 3, 3, 0, 0, 0xD, 0x00}}},
        {"sample offset, inside the sample and past its end",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0x9, 0x01},
          {0, 1, 0, kC2, 0, 0x0, 0x00},
          {0, 2, 0, kC2, 1, 0x9, 0x08},
          {0, 3, 0, kC2, 1, 0x0, 0x00},
          {0, 4, 3, 0, 0, 0xD, 0x00}}},
        {"volume: set, slides and fine slides",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0xC, 0x50},
          {0, 1, 0, 0, 0, 0xA, 0x04},
          {0, 2, 0, 0, 0, 0xA, 0x30},
          {0, 3, 0, 0, 0, 0xE, 0xB8},
          {0, 4, 0, 0, 0, 0xE, 0xA3},
          {0, 5, 0, 0, 0, 0xA, 0x0F},
          {0, 6, 0, 0, 0, 0xA, 0xF0},
          {0, 7, 3, 0, 0, 0xD, 0x00}}},
        {"position jump and pattern break on one row",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0x0, 0x00},
          {0, 2, 0, 0, 0, 0xD, 0x10},
          {0, 2, 1, 0, 0, 0xB, 0x02},
          {1, 0, 0, kE2, 1, 0xD, 0x05},
          {2, 0, 0, kG2, 1, 0x0, 0x00},
          {2, 1, 0, 0, 0, 0xD, 0x32},
          {1, 5, 0, kA2, 1, 0xB, 0x07}}},
        {"speed and tempo",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0xF, 0x03},
          {0, 1, 0, 0, 0, 0xF, 0x40},
          {0, 2, 0, kE2, 1, 0xF, 0x1F},
          {0, 3, 0, 0, 0, 0xF, 0xFF},
          {0, 4, 0, 0, 0, 0xF, 0x01},
          {0, 5, 3, 0, 0, 0xD, 0x00}}},
        {"fine portamento and glissando",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0xE, 0x14},
          {0, 1, 0, 0, 0, 0xE, 0x2F},
          {0, 2, 0, 0, 0, 0xE, 0x31},
          {0, 3, 0, kC1, 0, 0x3, 0x05},
          {0, 4, 0, 0, 0, 0x3, 0x00},
          {0, 5, 0, kC2, 1, 0xE, 0x30},
          {0, 6, 0, kC1, 0, 0x3, 0x05},
          {0, 7, 3, 0, 0, 0xD, 0x00}},
         {"glissando"}},
        {"finetune set with a note",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0xE, 0x53},
          {0, 1, 0, kE2, 1, 0xE, 0x5D},
          {0, 2, 0, kG2, 1, 0x0, 0x00},
          {0, 3, 3, 0, 0, 0xD, 0x00}}},
        {"pattern loop",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0x0, 0x00},
          {0, 1, 0, kE2, 1, 0xE, 0x60},
          {0, 2, 0, kG2, 1, 0x0, 0x00},
          {0, 3, 0, 0, 0, 0xE, 0x62},
          {0, 4, 0, kC3, 1, 0xD, 0x00}}},
        {"retrigger, note cut and note delay",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0xE, 0x92},
          {0, 1, 0, 0, 0, 0xE, 0x93},
          {0, 2, 1, kE2, 1, 0xE, 0xC3},
          {0, 3, 0, kG2, 1, 0xE, 0xD2},
          {0, 4, 1, kC2, 1, 0xE, 0xC0},
          {0, 5, 3, 0, 0, 0xD, 0x00}}},
        {"pattern delay",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0x1, 0x02},
          {0, 1, 0, 0, 0, 0xE, 0xE2},
          {0, 1, 1, kE2, 1, 0x0, 0x47},
          {0, 2, 0, kG2, 1, 0x0, 0x00},
          {0, 3, 3, 0, 0, 0xD, 0x00}}},
        {"sample number without a note",
         "M.K.",
         {{0, 0, 0, kC2, 1, 0x0, 0x00},
          {0, 1, 0, 0, 2, 0x0, 0x00},
          {0, 2, 0, 0, 0, 0xA, 0x04},
          {0, 3, 0, 0, 1, 0x0, 0x00},
          {0, 4, 0, kE2, 0, 0x0, 0x00},
          {0, 5, 3, 0, 0, 0xD, 0x00}}},
        {"Soundtracker's arpeggio and pitch bend",
         "",
         {{0, 0, 0, kC2, 1, 0x1, 0x37},
          {0, 1, 0, 0, 0, 0x1, 0x0C},
          {0, 2, 0, kE2, 1, 0x2, 0x03},
          {0, 3, 0, 0, 0, 0x2, 0x20},
          {0, 4, 0, 0, 0, 0x2, 0x45},
          {0, 5, 3, 0, 0, 0x0, 0x00}},
         {"soundtracker-tempo"}},
        {"eight channels",
         "8CHN",
         {{0, 0, 4, kC2, 1, 0x0, 0x47},
          {0, 0, 5, kE2, 2, 0x4, 0x46},
          {0, 0, 6, kG2, 1, 0x1, 0x03},
          {0, 0, 7, kC3, 2, 0x7, 0x44},
          {0, 1, 7, 0, 0, 0xA, 0x03},
          {0, 2, 6, kC2, 0, 0x3, 0x08},
          {0, 3, 5, 0, 0, 0xE, 0xC2},
          {0, 4, 4, 0, 0, 0xD, 0x00}}},
        {"six channels",
         "6CHN",
         {{0, 0, 4, kC2, 1, 0x0, 0x37},
          {0, 0, 5, kE2, 2, 0x2, 0x04},
          {0, 1, 5, 0, 0, 0xE, 0xA4},
          {0, 2, 4, 0, 0, 0xD, 0x00}}},
    };
    return fixtures;
}

// Builds each fixture as a whole module in memory and plays it through both players. Unlike the
// corpus test, this one does not ask that a fixture's listed rules be seen.
TEST(Conformance, EachFamilyOfEffectsPlaysAsLibxmpPlaysIt)
{
    for (const Fixture& fixture : Fixtures()) {
        SCOPED_TRACE(fixture.name);
        ModuleBuilder builder(fixture.signature);
        // Ultimate Soundtracker's samples have no finetune, and its files keep their tempo
        // where the restart byte would be.
        const bool soundtracker = std::string_view(fixture.signature).empty();
        // The two samples differ in volume, and outside Soundtracker in finetune too, so taking
        // the wrong one shows in the compared fields. Three orders give jumps and breaks somewhere
        // to land; patterns 1 and 2 have cells only in the jump and break fixture.
        builder.Sample(1, LoopedSquare())
            .Sample(2, LoopedSquare(40, soundtracker ? 0 : 3))
            .Orders({0, 1, 2})
            .Restart(soundtracker ? 120 : 0);
        for (const CellSpec& cell : fixture.cells) {
            builder.Cell(cell);
        }
        const Comparison comparison = CompareWithLibxmp(builder.Bytes(), fixture.rules);
        // A refused file leaves the difference count at its initial 0, which would pass the last
        // check, so this must be asked first. Failing here ends the test, and the fixtures after
        // this one are not played.
        ASSERT_TRUE(comparison.compared);
        // Guards against an empty comparison, which would have no differences either.
        EXPECT_GT(comparison.ticks, 0);
        EXPECT_EQ(comparison.unexplained, 0) << Report(comparison);
    }
}

// expected_differences.txt: the rules and, for each module, the rules it may call on.
struct Expectations {
    // Names declared by "rule" lines; a module may list only these.
    std::set<std::string> rules;
    // A module present with an empty set must match libxmp outright, which is not the same as a
    // module that is absent: that one fails the corpus test.
    std::map<std::string, std::set<std::string>> modules;
    std::set<std::string> skipped;
    // Modules that this player's own loader must turn down.
    std::set<std::string> refused;
};

// Reads lines such as "module a.mod: ramp-waveform", which gives modules["a.mod"] the one rule
// "ramp-waveform". Names end at white space, so neither a module's file name nor a rule's may
// contain any.
Expectations ReadExpectations()
{
    Expectations expectations;
    // Found beside this source file, through the path the compiler was given. If it cannot be
    // opened, the loop below reads nothing and the result is empty, which the corpus test checks
    // for.
    std::ifstream file(std::filesystem::path(__FILE__).parent_path() / "expected_differences.txt");
    std::string line;
    while (std::getline(file, line)) {
        std::istringstream words(line);
        std::string kind;
        std::string name;
        words >> kind >> name;
        // Only a second word ending in a colon makes an entry. Blank lines and ordinary prose fall
        // out here, so the file can explain its rules in free text.
        if (name.empty() || name.back() != ':') {
            continue;
        }
        name.pop_back();
        if (kind == "rule") {
            expectations.rules.insert(name);
        } else if (kind == "module") {
            std::string word;
            words >> word;
            // Either keyword counts only as the first word after the colon, and whatever follows
            // it on the line is ignored.
            if (word == "skip") {
                expectations.skipped.insert(name);
            } else if (word == "refused") {
                expectations.refused.insert(name);
            } else {
                // Creates the entry even when no word follows, so "module a.mod:" still lists the
                // module. A second line for the same module adds to its rules.
                auto& rules = expectations.modules[name];
                // The clear is what ends the loop: at the end of the line the extraction fails
                // without touching the word, and the last rule would otherwise be inserted for
                // ever.
                for (; !word.empty(); word.clear(), words >> word) {
                    rules.insert(word);
                }
            }
        }
    }
    return expectations;
}

// Gives an empty vector when the file cannot be opened.
std::vector<std::uint8_t> ReadBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    // Stream buffer iterators take every byte as it is, where formatted reading would skip those
    // that look like white space.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Holds the list and the corpus to each other: every module in the folder must be listed, may
// differ only by its listed rules, and must show each of them.
TEST(Conformance, EveryCorpusModuleDiffersFromLibxmpOnlyAsExpected)
{
    const std::filesystem::path folder = std::filesystem::path(MAG_TESTDATA_DIR) / "mods";
    if (!std::filesystem::is_directory(folder)) {
        GTEST_SKIP() << folder << " is not there";
    }
    const Expectations expectations = ReadExpectations();
    ASSERT_FALSE(expectations.rules.empty()) << "expected_differences.txt not read";
    // Catches a misspelt rule name by itself, before any module is played, and also for listed
    // modules that are not in the folder.
    for (const auto& [module, rules] : expectations.modules) {
        for (const std::string& rule : rules) {
            EXPECT_TRUE(expectations.rules.count(rule)) << module << " names no rule " << rule;
        }
    }
    const std::vector<std::filesystem::path> files = CorpusModules(folder);
    for (const auto& path : files) {
        const std::string name = path.filename().string();
        SCOPED_TRACE(name);
        // Comes before the file is read, so a skipped module is neither opened nor compared, even
        // if another line lists rules for it.
        if (expectations.skipped.count(name) != 0) {
            continue;
        }
        const std::vector<std::uint8_t> bytes = ReadBytes(path);
        const bool refused = expectations.refused.count(name) != 0;
        const auto listed = expectations.modules.find(name);
        // A new module must be given a line before the test passes. Failing here ends the whole
        // test, so the modules after it in name order go unchecked.
        ASSERT_TRUE(refused || listed != expectations.modules.end())
            << "not in expected_differences.txt";
        // Asks this player's engine directly, since a comparison that did not take place would not
        // tell which of the two players refused. Leaving the round here also matters because a
        // refused module may have no entry in the map, and `listed` must not be followed then.
        if (refused) {
            music::Engine engine;
            EXPECT_NE(engine.Load(bytes), music::LoadResult::Ok) << "listed as refused";
            continue;
        }
        const Comparison comparison = CompareWithLibxmp(bytes, listed->second);
        ASSERT_TRUE(comparison.compared);
        EXPECT_EQ(comparison.unexplained, 0) << Report(comparison);
        // Keeps the list from going stale: when a change to the replay removes a difference, its
        // rule must be struck from the module's line. One explained tick is enough.
        for (const std::string& rule : listed->second) {
            EXPECT_TRUE(comparison.explained.count(rule)) << "listed, but not seen: " << rule;
        }
    }
}

}  // namespace
}  // namespace music_test
