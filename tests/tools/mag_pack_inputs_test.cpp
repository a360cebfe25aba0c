// mag-pack under bad input, as an attacker or an unlucky editor gives it: files that are no
// regular files, files far too large, damaged lines by the thousand, bytes a terminal acts on,
// and a module the reader would refuse; and outputs that cannot be written. Every case is said,
// and nothing hangs or aborts.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "music/module_builder.h"
#include "support/run_mag.h"
#include "tools/issue_folders.h"

namespace {

using testing_support::RunMagPack;
using testing_support::SampleIssueCopy;

namespace fs = std::filesystem;

const char* const kArticle = "articles/00-welcome-aboard.txt";

void Append(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::app) << text;
}

// A file of `bytes` that takes no room on the disk.
void Sparse(const fs::path& path, off_t bytes)
{
    fs::remove(path);
    std::ofstream(path, std::ios::binary).close();
    ASSERT_EQ(truncate(path.c_str(), bytes), 0);
}

struct Replacement {
    const char* what;
    std::function<void(const fs::path&)> make;
    const char* reason;
};

const Replacement kNotRegular[] = {
    {"a directory", [](const fs::path& path) { fs::create_directory(path); },
     "cannot read: a directory, not a file"},
    {"a FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
     "cannot read: not a regular file"},
    {"a link to /dev/zero", [](const fs::path& path) { fs::create_symlink("/dev/zero", path); },
     "a link to outside the issue folder"},
};

TEST(MagPackInputs, WhatIsNoRegularFileIsRefusedByNameWithoutWaiting)
{
    for (const char* name : {"titles.txt", "font.txt", "palettes.txt", "music/lantern.txt",
                             kArticle, "background.png"}) {
        for (const Replacement& replacement : kNotRegular) {
            SCOPED_TRACE(std::string(name) + " as " + replacement.what);
            const auto folder = SampleIssueCopy("inputs-not-regular");
            fs::remove(folder / name);
            replacement.make(folder / name);
            const auto run = RunMagPack(folder, {"check", "."});
            EXPECT_EQ(run.exit_code, 1);
            EXPECT_NE(run.err.find(std::string(name) + ": error: " + replacement.reason),
                      std::string::npos)
                << run.err;
        }
    }
}

TEST(MagPackInputs, AGivenPictureThatIsAFolderIsRefused)
{
    const auto folder = SampleIssueCopy("inputs-given-folder");
    fs::remove(folder / "background.png");
    const auto run = RunMagPack(folder, {"check", ".", "--background", "/tmp"});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("tmp: error: cannot read: a directory, not a file\n"), std::string::npos)
        << run.err;
}

TEST(MagPackInputs, AFileLargerThanItsKindMayBeIsRefusedUnread)
{
    const struct {
        const char* name;
        off_t bytes;
        const char* limit;
    } cases[] = {
        {"titles.txt", off_t{100} << 20, "1 MiB, the most a text may hold"},
        {kArticle, (off_t{1} << 20) + 1, "1 MiB, the most a text may hold"},
        {"background.pcx", off_t{68} << 20, "16 MiB, the most a picture may hold"},
    };
    for (const auto& c : cases) {
        const auto folder = SampleIssueCopy("inputs-large");
        fs::remove(folder / "background.png");
        Sparse(folder / c.name, c.bytes);
        const auto run = RunMagPack(folder, {"check", "."});
        EXPECT_EQ(run.exit_code, 1) << c.name;
        EXPECT_NE(
            run.err.find(std::string(c.name) + ": error: cannot read: larger than " + c.limit),
            std::string::npos)
            << run.err;
    }
}

// A PCX header may promise gigabytes of lines in a small file: 1x8192 pixels of 4 planes, 65,534
// bytes a line.
TEST(MagPackInputs, APictureIsRefusedByItsDeclaredSizeBeforeItsLines)
{
    const auto folder = SampleIssueCopy("inputs-pcx-size");
    fs::remove(folder / "background.png");
    std::vector<std::uint8_t> pcx(128 + 4096, 0);
    pcx[0] = 10;                                    // manufacturer
    pcx[1] = 5;                                     // version
    pcx[2] = 1;                                     // run-length coded
    pcx[3] = 1;                                     // bits a pixel
    pcx[10] = 0xFF, pcx[11] = 0x1F;                 // y max 8191 (x max 0: one pixel wide)
    pcx[65] = 4;                                    // planes
    pcx[66] = 0xFE, pcx[67] = 0xFF;                 // 65,534 bytes a line
    std::fill(pcx.begin() + 128, pcx.end(), 0xFF);  // runs of 63
    testing_support::WriteFile(folder / "background.pcx", pcx);
    const auto run = RunMagPack(folder, {"check", "."});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("background.pcx: error: the picture is 1x8192; the screen is 640x480"),
              std::string::npos)
        << run.err;
}

TEST(MagPackInputs, SaysTwentyProblemsOfAFileAndCountsTheRest)
{
    const auto folder = SampleIssueCopy("inputs-many");
    std::string damaged;
    for (int i = 0; i < 5000; ++i) {
        damaged += "\xff\n";
    }
    Append(folder / kArticle, damaged);
    const auto run = RunMagPack(folder, {"check", "."});
    EXPECT_EQ(run.exit_code, 1);
    const std::string of_article = std::string(kArticle) + ":";
    std::size_t lines = 0;
    for (std::size_t at = 0; (at = run.err.find(of_article, at)) != std::string::npos; ++at) {
        ++lines;
    }
    EXPECT_EQ(lines, 21u) << run.err;
    // The 5,000 lines and whatever else the longer text breaks.
    EXPECT_NE(run.err.find(std::string(kArticle) + ": error: 49"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(" more problems of this file not shown\n"), std::string::npos)
        << run.err;
}

// An input is the folder's own: a link that leads outside is refused by name, one that stays
// inside is followed.
TEST(MagPackInputs, ALinkToOutsideTheFolderIsRefusedByName)
{
    for (const std::string name : {kArticle, "titles.txt", "music/lantern.txt"}) {
        const auto folder = SampleIssueCopy("inputs-link-out");
        const auto outside = folder.parent_path() / "outside.txt";
        std::filesystem::rename(folder / name, outside);
        std::filesystem::create_symlink(outside, folder / name);
        const auto run = RunMagPack(folder, {"check", "."});
        EXPECT_EQ(run.exit_code, 1) << name;
        EXPECT_EQ(run.err, name +
                               ": error: a link to outside the issue folder: an issue holds "
                               "its own files, so copy the file in\n");
    }
    const auto folder = SampleIssueCopy("inputs-link-in");
    std::filesystem::rename(folder / "titles.txt", folder / "music/titles.txt");
    std::filesystem::create_symlink("music/titles.txt", folder / "titles.txt");
    const auto run = RunMagPack(folder, {"check", "."});
    EXPECT_EQ(run.exit_code, 0) << run.err;
}

// A problem in each of thousands of files is bounded by the run, as a file's many are by the file.
TEST(MagPackInputs, SaysTwoHundredProblemsOfARunAndCountsTheRest)
{
    const auto folder = SampleIssueCopy("inputs-strays");
    for (int i = 0; i < 1000; ++i) {
        std::ofstream(folder / "articles" / ("stray-" + std::to_string(i) + ".txt")) << "x";
    }
    const auto run = RunMagPack(folder, {"check", "."});
    EXPECT_EQ(run.exit_code, 0) << "strays are warnings";
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 201);
    EXPECT_TRUE(run.err.ends_with(".: warning: 800 more problems in the folder not shown\n"))
        << run.err.substr(run.err.size() - 200);
}

TEST(MagPackInputs, ShowsTheBytesATerminalWouldActOnEscaped)
{
    const auto folder = SampleIssueCopy("inputs-escapes");
    Append(folder / "music/lantern.txt",
           std::string("ti\x1b]0;pwned\x07\x1b[2J\x1b[31mtle\x00x\xc2\x9b\xfe x\n", 29));
    const auto run = RunMagPack(folder, {"check", "."});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_NE(run.err.find("'ti\\x1b]0;pwned\\x07\\x1b[2J\\x1b[31mtle\\x00x\\xc2\\x9b\\xfe' is "
                           "not a statement"),
              std::string::npos)
        << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

TEST(MagPackInputs, LoadsTheFoldersModuleAsTheReaderDoes)
{
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        const char* said;
    } cases[] = {
        {"random bytes",
         [](const fs::path& path) {
             std::vector<std::uint8_t> bytes(3000);
             for (std::size_t i = 0; i < bytes.size(); ++i) {
                 bytes[i] = static_cast<std::uint8_t>(i * 7919 % 251);
             }
             testing_support::WriteFile(path, bytes);
         },
         "LANTERN.MOD: error: the reader cannot load it: it is shorter than its header"},
        {"an empty file", [](const fs::path& path) { testing_support::WriteFile(path, {}); },
         "LANTERN.MOD: error: the reader cannot load it: it is shorter than its header"},
        {"a directory", [](const fs::path& path) { fs::create_directory(path); },
         "LANTERN.MOD: error: cannot read: a directory, not a file"},
        {"a FIFO", [](const fs::path& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); },
         "LANTERN.MOD: error: cannot read: not a regular file"},
    };
    for (const auto& c : cases) {
        const auto folder = SampleIssueCopy("inputs-module");
        c.make(folder / "LANTERN.MOD");
        const auto run = RunMagPack(folder, {"check", "."});
        EXPECT_EQ(run.exit_code, 1) << c.what;
        EXPECT_NE(run.err.find(c.said), std::string::npos) << c.what << ": " << run.err;
    }
    const auto folder = SampleIssueCopy("inputs-module-sound");
    testing_support::WriteFile(folder / "LANTERN.MOD", music_test::SilentModule("M.K.", 1));
    const auto run = RunMagPack(folder, {"check", "."});
    EXPECT_EQ(run.exit_code, 0) << run.err;
}

// issue/README.md lists β among the characters an article may hold: the glyph of the sharp s.
TEST(MagPackInputs, TakesTheGreekLettersTheCodePageDraws)
{
    const auto folder = SampleIssueCopy("inputs-greek");
    Append(folder / kArticle, "\xce\xb1 \xce\xb2 \xce\xa3 \xc3\x9f\n");
    const auto run = RunMagPack(folder, {"check", "."});
    EXPECT_EQ(run.exit_code, 0) << run.err;
}

TEST(MagPackOutputs, ThatCannotBeWrittenAreSaidWithCodeFour)
{
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full to write to";
    }
    const auto folder = SampleIssueCopy("outputs-full");
    const auto help = testing_support::RunProgram(MAG_PACK_BINARY, folder, {"--help"}, "/dev/full");
    EXPECT_EQ(help.exit_code, 4);
    EXPECT_EQ(help.err, "mag-pack: cannot write standard output: No space left on device\n");
    const auto build = RunMagPack(folder, {"build", ".", "-o", "/dev/full"});
    EXPECT_EQ(build.exit_code, 4);
    EXPECT_EQ(build.err, "mag-pack: cannot write /dev/full: No space left on device\n");
}

}  // namespace
