// mag-pack as an editor runs it: `check` over whole issue folders.

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "pcx/pcx.h"
#include "support/run_mag.h"
#include "tools/issue_folders.h"

namespace {

using testing_support::ReadFile;
using testing_support::RunMagPack;
using testing_support::SampleIssueCopy;

namespace fs = std::filesystem;

// Only the first occurrence changes. The assertion stops this helper and marks the test failed,
// but the calling test runs on, because a fatal gtest assertion returns just from the function it
// stands in.
void Replace(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string text = ReadFile(path);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    text.replace(at, from.size(), to);
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before a program is run on the folder. Binary mode keeps the line ends as they are in the
    // string.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// The number of the line of `path` that begins with `text`, as a diagnostic gives it.
std::string LineOf(const fs::path& path, const std::string& text)
{
    // The newline put in front lets the first line match too. `at` is the newline before the
    // wanted line, so counting newlines up to and including it gives the number from 1: in
    // "\na\nsnow", "snow" has `at` 2 and the count is 2. Text that is not found gives "0", as npos
    // becomes -1 and the range is empty.
    const std::string whole = "\n" + ReadFile(path);
    const auto at = whole.find("\n" + text);
    return std::to_string(
        std::count(whole.begin(), whole.begin() + static_cast<long>(at) + 1, '\n'));
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    // Text after the last newline is dropped: "a\nb\n" gives two lines and "a\nb" gives one.
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        lines.push_back(text.substr(start, end - start));
    }
    return lines;
}

// All the faults go into one folder and one run of the program, so a fault must neither hide
// another nor cause a second error. A new fault has to touch a place of its own for the count of
// errors to hold.
TEST(MagPackCheck, ReportsTenFaultsPlantedAtOnceEachWithItsFileAndLine)
{
    struct Fault {
        const char* what;
        std::function<void(const fs::path&)> plant;
        // The beginning of its one line of the report, once the faults are planted.
        std::function<std::string(const fs::path&)> report;
    };
    // Makes a report that does not depend on the folder. The inner lambda captures the line by
    // value, because it outlives the parameter.
    auto fixed = [](std::string line) { return [line](const fs::path&) { return line; }; };
    const std::vector<Fault> faults = {
        {"a title of 21 characters",
         [](const fs::path& f) {
             // The new title is one character over the limit of 20, and the reported column 21 is
             // that first character too many.
             Replace(f / "titles.txt", "Welcome Aboard", "Twenty-one characters");
         },
         [](const fs::path& f) {
             return "titles.txt:" + LineOf(f / "titles.txt", "Twenty-one") +
                    ":21: error: a title has at most 20 characters";
         }},
        {"a character outside code page 437",
         [](const fs::path& f) {
             Write(f / "articles/05-two-coders-one-desk.txt", "a\nsnow\u2603\n");
         },
         fixed("articles/05-two-coders-one-desk.txt:2:5: error: character \u2603 U+2603 is not in "
               "code page 437")},
        {"an article over the byte limit",
         [](const fs::path& f) {
             std::string text;
             for (int line = 0; line < 1'000; ++line) {
                 text += std::string(70, 'x') + "\n";
             }
             Write(f / "articles/07-the-harbour-tapes.txt", text);
         },
         fixed("articles/07-the-harbour-tapes.txt:911: error: the text passes 65,535 bytes")},
        {"an article over the page limit",
         [](const fs::path& f) {
             Write(f / "articles/08-tideline-party-97.txt", std::string(4'100, '\n'));
         },
         fixed("articles/08-tideline-party-97.txt:4080: error: this line end begins page 256")},
        {"a glyph missing",
         [](const fs::path& f) {
             std::string font = ReadFile(f / "font.txt");
             const auto glyph = font.find("\n0x41 ");
             // Cuts from the newline before glyph 0x41 up to the newline before 0x42, so the
             // glyphs on both sides stay on lines of their own. The error is then expected at
             // 0x42, the first glyph out of its place.
             font.erase(glyph, font.find("\n0x42 ") - glyph);
             Write(f / "font.txt", font);
         },
         [](const fs::path& f) {
             return "font.txt:" + LineOf(f / "font.txt", "0x42 ") +
                    ": error: glyph 0x41 is missing; it belongs before this one";
         }},
        {"a glyph of 9 columns",
         [](const fs::path& f) {
             // Widens the first row of glyph 0x42 by one dot. LineOf can find it by nine dots as
             // long as no earlier line of the font begins with so many; column 9 is the surplus
             // dot.
             Replace(f / "font.txt", "0x42 B\n........", "0x42 B\n.........");
         },
         [](const fs::path& f) {
             return "font.txt:" + LineOf(f / "font.txt", ".........") +
                    ":9: error: a glyph row is 8 characters";
         }},
        {"a picture of the wrong size",
         [](const fs::path& f) {
             testing_support::WritePng(f / "end.png", 320, 200,
                                       std::vector<std::uint8_t>(320 * 200 * 3, 0));
         },
         fixed("end.png: error: the picture is 320x200; the screen is 640x480")},
        {"a picture with colour 7 in the text panel",
         [](const fs::path& f) {
             pcx::Image image{640, 480, testing_support::SampleBackground(), {}};
             // Pixels run row by row, 640 to a row, so this index is x 100, y 200. A PCX picture
             // is written here because its pixels are colour numbers, and 7 can be set directly.
             image.pixels[200 * 640 + 100] = 7;
             fs::remove(f / "background.png");
             testing_support::WriteFile(f / "background.pcx", pcx::WriteStored(image));
         },
         fixed("background.pcx: error: colour 7 at x 100, y 200 in the text panel")},
        {"a palette component of 64",
         [](const fs::path& f) {
             // 64 is the first value past the range of 0 to 63. After two spaces, "10" and one
             // more space, it begins at column 6.
             Replace(f / "palettes.txt", "  10 20 20 #  1", "  10 64 20 #  1");
         },
         [](const fs::path& f) {
             return "palettes.txt:" + LineOf(f / "palettes.txt", "  10 64 20") +
                    ":6: error: a colour component is 0 to 63, not '64'";
         }},
        {"a missing file",
         [](const fs::path& f) { fs::remove(f / "articles/12-the-ferry-back.txt"); },
         fixed("articles: error: article 12 is missing")},
    };
    const fs::path folder = SampleIssueCopy("ten-faults");
    // Planting comes first and the reports are worked out after the run, since some faults move
    // lines: taking out glyph 0x41 shifts the rest of the font, and LineOf must see the file as
    // the program saw it.
    for (const Fault& fault : faults) {
        fault.plant(folder);
    }
    const auto run = RunMagPack(folder, {"check", "."});
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_TRUE(run.out.empty()) << run.out;
    std::vector<std::string> errors;
    for (const std::string& line : Lines(run.err)) {
        // Warnings go to the same stream and are left out of the count.
        if (line.find(": error: ") != std::string::npos) {
            errors.push_back(line);
        }
    }
    // The total and the single match for each fault below work together: a repeated error or one
    // that nobody planted fails the test even when all the planted ones are found.
    EXPECT_EQ(errors.size(), faults.size()) << run.err;
    for (const Fault& fault : faults) {
        const std::string report = fault.report(folder);
        // A report is compared as a beginning, so a message may go on after it, for instance with
        // advice.
        const auto count = std::count_if(errors.begin(), errors.end(), [&](const std::string& e) {
            return e.starts_with(report);
        });
        EXPECT_EQ(count, 1) << fault.what << ": " << report << "\n" << run.err;
    }
}

TEST(MagPackCheck, ReportsNoProblemOfASoundFolderAndSumsItUp)
{
    // Our issue, whose pictures the build paints, and the sample issue with PNG pictures.
    for (const fs::path& folder : {fs::path(MAG_ISSUE_DIR), SampleIssueCopy("sound")}) {
        // The program runs in another folder and gets the issue's path as an argument, so the
        // summary must begin with that path as given.
        const auto run =
            RunMagPack(testing_support::TestFolder("check-run"), {"check", folder.string()});
        EXPECT_EQ(run.exit_code, 0) << folder;
        EXPECT_EQ(run.err, "") << folder;
        // The beginning and the end are checked and the page count between them is left open, as
        // the two issues may differ in it.
        EXPECT_TRUE(run.out.starts_with(folder.string() + ": sound: 35 articles, ")) << run.out;
        EXPECT_TRUE(run.out.ends_with("), 0 warnings\n")) << run.out;
    }
    // The sample's articles, as its preview draws them: one page each but 00 and 29, of two.
    const auto sample = RunMagPack(SampleIssueCopy("sums"), {"check", "."});
    // 33 articles of one page and two of two pages make 37. Articles 00 and 29 tie for the most
    // pages, and the summary names the first.
    EXPECT_EQ(sample.out,
              ".: sound: 35 articles, 37 pages (article 00 has the most, 2), 0 warnings\n");
}

// Exit code 2 stands for a command that cannot be carried out as given, apart from 1 for faults
// found in a folder. The rows cover no command, an unknown one, missing arguments, options that do
// not belong and an option given twice.
TEST(MagPackCheck, RefusesABadCommandLineWithItsUsage)
{
    const auto folder = testing_support::TestFolder("usage");
    for (const std::vector<std::string>& arguments : {std::vector<std::string>{},
                                                      {"pack", "."},
                                                      {"check"},
                                                      {"build", "."},
                                                      {"preview", "."},
                                                      {"export", "."},
                                                      {"check", ".", "--end"},
                                                      {"check", "--bad"},
                                                      {"build", ".", "-o", "a", "-o", "b"}}) {
        const auto run = RunMagPack(folder, arguments);
        EXPECT_EQ(run.exit_code, 2);
        EXPECT_TRUE(run.err.starts_with("Usage: mag-pack check DIR")) << run.err;
    }
}

// An output in the issue folder would change what the next run reads: C++ over the titles,
// pictures among the articles, the music over its own source.
TEST(Tools, RefuseAnOutputOnOrInTheirInput)
{
    const auto folder = SampleIssueCopy("output-over-input");
    // Through this link the path ../link/shots looks as if it lay beside the issue, yet it leads
    // into its articles. Comparing the paths as text would not catch it.
    fs::create_directory_symlink(folder / "articles", folder.parent_path() / "link");
    const std::string before = ReadFile(folder / "titles.txt");
    const struct {
        std::string program;
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {MAG_PACK_BINARY,
         {"build", ".", "-o", "titles.txt"},
         "mag-pack: error: titles.txt lies inside the input folder ."},
        {MAG_PACK_BINARY,
         {"build", ".", "-o", "articles/../x.cpp"},
         "mag-pack: error: articles/../x.cpp lies inside the input folder ."},
        {MAG_PACK_BINARY,
         {"preview", ".", "articles"},
         "mag-preview: error: articles lies inside the input folder ."},
        {MAG_PACK_BINARY,
         {"preview", ".", "../link/shots"},
         "mag-preview: error: ../link/shots lies inside the input folder ."},
        {MODCOMPOSE_BINARY,
         {"music/lantern.txt", "-o", "./music/lantern.txt"},
         "modcompose: error: ./music/lantern.txt is the input music/lantern.txt"},
    };
    for (const auto& c : cases) {
        const auto run = testing_support::RunProgram(c.program, folder, c.arguments);
        EXPECT_EQ(run.exit_code, 2) << c.message;
        // The whole error stream is compared, so nothing may follow the one message.
        EXPECT_EQ(run.err, c.message + "\n");
    }
    // A refusal after the output had been opened would give the right message and still have
    // emptied the titles.
    EXPECT_EQ(ReadFile(folder / "titles.txt"), before);
    // The empty braces make the end iterator, so this counts the folder's entries. A picture or a
    // "shots" folder would make it 36.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "articles"), {}), 35)
        << "no picture among the articles";
}

TEST(Programs, GiveTheirVersionAsGnuProgramsDoWithThePackagesVersion)
{
    const auto folder = testing_support::TestFolder("versions");
    const auto mag = testing_support::RunMag(folder, {"--version"});
    const auto pack = RunMagPack(folder, {"--version"});
    const std::pair<std::string, std::string> outputs[] = {{"mag", mag.out},
                                                           {"mag-pack", pack.out}};
    EXPECT_EQ(mag.exit_code, 0) << mag.err;
    EXPECT_EQ(pack.exit_code, 0) << pack.err;
    const auto help = testing_support::RunMag(folder, {"--help"});
    EXPECT_EQ(help.exit_code, 0) << help.err;
    EXPECT_TRUE(help.out.starts_with("Usage: mag [OPTION]...\n")) << help.out;
    for (const auto& [name, out] : outputs) {
        const auto lines = Lines(out);
        // Fatal, because the lines are indexed below. Four is the number of finished lines, since
        // Lines drops an unfinished last one.
        ASSERT_EQ(lines.size(), 4u) << out;
        // MAG_VERSION has to be a string literal: it is joined to the " " before it at compile
        // time.
        EXPECT_EQ(lines[0], name + " " MAG_VERSION);
        EXPECT_TRUE(lines[1].starts_with("Copyright (C) ")) << lines[1];
        EXPECT_TRUE(lines[2].starts_with("License ")) << lines[2];
    }
}

}  // namespace

// check composes the music as the build does: a source that parses but cannot be made into a
// module is refused by both, with the composer's own message.
TEST(MagPackCheck, RefusesTheMusicTheComposerRefuses)
{
    const auto folder = SampleIssueCopy("check-composes");
    const std::string source = ReadFile(folder / "music/lantern.txt");
    std::string many;
    // Adds 27 instruments, numbered 05 to 1F in hexadecimal, of length 7,000 each and 189,000
    // together. The other cases add a single instrument.
    for (int slot = 5; slot <= 31; ++slot) {
        char line[64];
        std::snprintf(line, sizeof line, "instrument %02X \"long\" tone length=7000\n", slot);
        many += line;
    }
    const std::string instruments[] = {
        many,
        "instrument 05 \"longer\" tone length=20000\n",
        "instrument 05 \"held\" tone sustain=0.5 length=0\n",
        "instrument 05 \"chorus\" tone voices=3 detune=1 length=10 loop=20\n",
    };
    const std::string after = "\ntrack waves";
    for (const std::string& added : instruments) {
        std::string changed = source;
        // The text goes in before the newline that precedes "track waves", so it starts on a line
        // of its own only if the line above is blank. Without such a track, insert would throw on
        // npos.
        changed.insert(changed.find(after), added);
        Write(folder / "music/lantern.txt", changed);
        // The module is written beside the issue, not into it, where it could be taken for the
        // issue's own music by the check that follows. Both programs run from the same folder, so
        // they name the source alike.
        const auto composed = testing_support::RunProgram(
            MODCOMPOSE_BINARY, folder, {"music/lantern.txt", "-o", "../lantern.mod"});
        EXPECT_EQ(composed.exit_code, 1) << added;
        // Makes sure that the composer refused the source itself, rather than failing for another
        // reason, before its message is used as the expected one.
        ASSERT_TRUE(composed.err.starts_with("music/lantern.txt:")) << composed.err;
        const auto checked = RunMagPack(folder, {"check", "."});
        EXPECT_EQ(checked.exit_code, 1) << added;
        // Equality asks for the same line and wording and for no other message from the check.
        EXPECT_EQ(checked.err, composed.err) << added;
    }
}
