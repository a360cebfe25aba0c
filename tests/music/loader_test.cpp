// LoadModule's results and what a loaded module holds, through ModulePlayer and the engine.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "music/engine.h"
#include "music/module_builder.h"
#include "music/player_support.h"
#include "platform/pc/dos_memory.h"
#include "platform/pc/module_player.h"

namespace music_test {
namespace {

using music::LoadResult;

// The reader's memory: what DOS leaves the player once the program has shrunk its block.
constexpr std::uint32_t kFreeForPlayer = platform::DosMemory::kConventionalBytes - 288'000;

// With the standard 1,084-byte header, one 4-channel pattern of 1,024 bytes and 64 bytes of
// sample, the file is 2,172 bytes long. Its single note stands in the first row, so playing it
// would sound at once.
std::vector<std::uint8_t> SmallModule()
{
    SampleSpec sample;
    sample.data = Square(64, 16);
    return ModuleBuilder().Sample(1, sample).Cell({0, 0, 0, kC2, 1}).Bytes();
}

TEST(Loader, AFileThatCannotBeOpenedIsCodeOne)
{
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    EXPECT_EQ(player.LoadModule("no-such-file.mod"), LoadResult::CannotOpen);
    EXPECT_EQ(memory.FreeBytes(), kFreeForPlayer);
}

// What opens but is no regular file is refused at once: a FIFO with no writer would otherwise
// hold the load for ever, and a device would be read without end.
TEST(Loader, WhatIsNotARegularFileIsCodeTwoAndNeverBlocks)
{
    // The process id in the name keeps test runs going on side by side out of each other's folder.
    const auto folder =
        std::filesystem::temp_directory_path() / ("loader-test-" + std::to_string(getpid()));
    // An earlier run with the same process id may have left its folder behind, and mkfifo fails on
    // a name that exists.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder / "directory");
    ASSERT_EQ(mkfifo((folder / "fifo").c_str(), 0644), 0);
    // The device is reached through a link, so the refusal has to rest on what the link points to.
    std::filesystem::create_symlink("/dev/zero", folder / "zeros");
    for (const char* name : {"directory", "fifo", "zeros"}) {
        platform::DosMemory memory = ReaderMemory();
        platform::ModulePlayer player(memory);
        EXPECT_EQ(player.LoadModule((folder / name).c_str()), LoadResult::CannotRead) << name;
        EXPECT_EQ(memory.FreeBytes(), kFreeForPlayer) << name;
    }
    // remove_all deletes the link itself and does not follow it to the device.
    std::filesystem::remove_all(folder);
}

// The transfer buffer leaves 326,400 - 65,536 = 260,864 bytes for patterns. With 8 channels, 127
// patterns take 260,096 and fit, while 128 take 262,144 and do not, though they would without the
// buffer. With 6 channels, 170 patterns take 261,120, just too many.
TEST(Loader, PatternsAndTheTransferBufferComeOutOfTheDosBudget)
{
    struct Case {
        const char* signature;
        int patterns;
        LoadResult result;
    };
    // 8 channels x 256 bytes a pattern, and 65,536 for the transfer buffer, out of 326,400.
    const Case cases[] = {
        {"8CHN", 127, LoadResult::Ok},
        {"8CHN", 128, LoadResult::NoMemory},
        {"M.K.", 64, LoadResult::Ok},
        {"6CHN", 170, LoadResult::NoMemory},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.signature) + " " + std::to_string(test.patterns));
        platform::DosMemory memory = ReaderMemory();
        platform::ModulePlayer player(memory);
        const auto file = ModuleBuilder(test.signature).Patterns(test.patterns).Bytes();
        EXPECT_EQ(player.LoadModuleBytes(file), test.result);
        const int channels = ModuleBuilder(test.signature).Channels();
        // A pattern has 64 rows of 4-byte cells, hence 256 bytes a channel: 64 patterns of 4
        // channels keep 65,536 bytes. A refused load keeps nothing.
        const std::uint32_t kept =
            test.result == LoadResult::Ok ? test.patterns * channels * 256u : 0u;
        EXPECT_EQ(memory.FreeBytes(), kFreeForPlayer - kept) << "only the patterns are kept";
        // This also runs after a refused load, where it must leave the budget as it was.
        player.FreeModule();
        EXPECT_EQ(memory.FreeBytes(), kFreeForPlayer);
    }
}

TEST(Loader, DamagedFilesAreRefusedWithTheirOwnCode)
{
    // The song plays pattern 0 alone; pattern 1 is declared only in the order list's last entry.
    // Cutting a byte off pattern 1 must still count as damage, although the song does not reach
    // it.
    const std::vector<std::uint8_t> good = ModuleBuilder().Patterns(2).Bytes();
    // Without a signature the header is 600 bytes long: 20 for the title, 15 x 30 for the samples,
    // 2 for song length and restart, 128 for the orders. The 599-byte case below is thus one byte
    // short of even this header.
    const std::vector<std::uint8_t> old_format = ModuleBuilder("").Patterns(2).Bytes();
    auto with_song_length = [&](int length) {
        auto file = good;
        // The song length follows the title and 31 sample headers: 20 + 31 x 30 = 950. The order
        // list holds 128 entries, so 129 is the first length too great.
        file[950] = static_cast<std::uint8_t>(length);
        return file;
    };
    // The file is taken by value, so each case cuts its own copy and the originals stay whole.
    auto cut = [](std::vector<std::uint8_t> file, std::size_t size) {
        file.resize(size);
        return file;
    };
    const struct {
        const char* form;
        std::vector<std::uint8_t> file;
    } cases[] = {
        {"empty", {}},
        {"shorter than the smallest header", cut(good, 599)},
        {"a 31-sample header cut before its patterns", cut(good, 1084 + 100)},
        {"the last pattern cut short", cut(good, good.size() - 1)},
        {"a 15-sample module cut in its patterns", cut(old_format, old_format.size() - 4)},
        {"song length 0", with_song_length(0)},
        {"song length 129", with_song_length(129)},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.form);
        platform::DosMemory memory = ReaderMemory();
        platform::ModulePlayer player(memory);
        EXPECT_EQ(player.LoadModuleBytes(test.file), LoadResult::Damaged);
        EXPECT_EQ(memory.FreeBytes(), kFreeForPlayer);
    }
}

TEST(Loader, SamplesBeyondTheCardsMemoryAreRefused)
{
    // Nine samples of 128 KiB less two bytes are more than the card's 1 MiB.
    ModuleBuilder builder;
    // Each sample is 65,535 words, the most a 16-bit length field can declare. Eight come to
    // 1,048,560 bytes, 16 short of 1 MiB, so the ninth is the one that cannot fit.
    for (int number = 1; number <= 9; ++number) {
        SampleSpec sample;
        sample.data = Constant(131'070, 1);
        builder.Sample(number, sample);
    }
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    EXPECT_EQ(player.LoadModuleBytes(builder.Bytes()), LoadResult::CardFull);
    EXPECT_EQ(memory.FreeBytes(), kFreeForPlayer);
}

TEST(Loader, TheSignatureGivesChannelsAndMasterVolume)
{
    // A 15-sample module whose pattern data holds an unknown signature where 31-sample modules
    // keep theirs: still a 15-sample module.
    auto unknown = ModuleBuilder("").Bytes();
    // Past a 600-byte header, offset 1080 is byte 480 of the first pattern. At 16 bytes a row that
    // is the first cell of row 30, so the four letters overwrite exactly one cell.
    std::copy_n("10CH", 4, unknown.begin() + 1080);
    const struct {
        const char* signature;
        std::vector<std::uint8_t> file;
        int channels;
        int samples;
        std::uint16_t master_volume;
    } cases[] = {
        {"M.K.", ModuleBuilder("M.K.").Bytes(), 4, 31, 64},
        {"FLT4", ModuleBuilder("FLT4").Bytes(), 4, 31, 64},
        {"6CHN", ModuleBuilder("6CHN").Bytes(), 6, 31, 48},
        {"8CHN", ModuleBuilder("8CHN").Bytes(), 8, 31, 32},
        {"OCTA", ModuleBuilder("OCTA").Bytes(), 8, 31, 32},
        {"none", ModuleBuilder("").Bytes(), 4, 15, 64},
        {"10CH", unknown, 4, 15, 64},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.signature);
        platform::DosMemory memory = ReaderMemory();
        platform::ModulePlayer player(memory);
        // No case expects 1, so a load that left the master volume alone would fail here.
        player.MasterVolume() = 1;
        ASSERT_EQ(player.LoadModuleBytes(test.file), LoadResult::Ok);
        EXPECT_EQ(player.MasterVolume().load(), test.master_volume);
        music::Engine engine;
        ASSERT_EQ(engine.Load(test.file), LoadResult::Ok);
        EXPECT_EQ(engine.LoadedModule().channels, test.channels);
        EXPECT_EQ(engine.LoadedModule().sample_count, test.samples);
    }
}

// The sample's length is first held to what the file has, and the loop is then fitted to that
// length. A loop of 50 words from 50 fits the declared 100, but with 70 words held it keeps 70 -
// 50 = 20. A loop that starts past the end becomes start 0, length 1, the header's way of saying
// no loop.
TEST(Loader, SampleHeadersAreTakenWithinTheSampleAndTheFile)
{
    const struct {
        const char* form;
        int held_words;
        int declared_words;
        int volume;
        int loop_start;
        int loop_length;
        // What the player keeps:
        int length;
        int kept_volume;
        int kept_loop_start;
        int kept_loop_length;
    } cases[] = {
        {"as declared", 100, 100, 40, 10, 50, 100, 40, 10, 50},
        {"volume above 64", 100, 100, 99, 0, 1, 100, 64, 0, 1},
        {"loop end past the sample", 100, 100, 64, 60, 80, 100, 64, 60, 40},
        {"loop start past the sample", 100, 100, 64, 120, 10, 100, 64, 0, 1},
        {"data cut short by the file", 70, 100, 64, 0, 1, 70, 64, 0, 1},
        {"loop past data cut short", 70, 100, 64, 50, 50, 70, 64, 50, 20},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.form);
        SampleSpec sample;
        sample.data = Constant(2 * test.held_words, 5);
        // The header goes on declaring this length when fewer words follow. Sample 1 is the only
        // one with data, so the file ends where its data does.
        sample.declared_length_words = test.declared_words;
        sample.volume = test.volume;
        sample.loop_start_words = test.loop_start;
        sample.loop_length_words = test.loop_length;
        music::Engine engine;
        // Missing sample data shortens the sample and the load still succeeds, whereas missing
        // pattern data is refused as damage.
        ASSERT_EQ(engine.Load(ModuleBuilder().Sample(1, sample).Bytes()), LoadResult::Ok);
        // Samples are numbered from 1 in the file but indexed from 0 here.
        const music::Sample& kept = engine.LoadedModule().samples[0];
        EXPECT_EQ(kept.length_words, test.length);
        EXPECT_EQ(kept.volume, test.kept_volume);
        EXPECT_EQ(kept.loop_start_words, test.kept_loop_start);
        EXPECT_EQ(kept.loop_length_words, test.kept_loop_length);
    }
}

TEST(Loader, AfterAFailureNothingPlays)
{
    platform::DosMemory memory = ReaderMemory();
    platform::ModulePlayer player(memory);
    ASSERT_EQ(player.LoadModuleBytes(SmallModule()), LoadResult::Ok);
    auto damaged = SmallModule();
    // This leaves the header and 16 bytes of the pattern, its first row with the note, so the load
    // fails on pattern data and not on the header.
    damaged.resize(1100);
    EXPECT_EQ(player.LoadModuleBytes(damaged), LoadResult::Damaged);
    player.StartPlayback();
    // Filled with 1 so that a sample Render leaves unwritten is not mistaken for silence.
    std::vector<std::int16_t> sound(2 * 4800, 1);
    player.Render(sound);
    EXPECT_EQ(std::count(sound.begin(), sound.end(), 0), static_cast<long>(sound.size()));
    EXPECT_EQ(memory.FreeBytes(), kFreeForPlayer) << "the first module was freed";
}

}  // namespace
}  // namespace music_test
