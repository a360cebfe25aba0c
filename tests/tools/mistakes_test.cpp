// An editor's common mistakes, each said by mag-pack check with what mends it: names of files
// that the reader does not take, text encodings and characters of other programs, a misspelt
// name. Nothing of the sort may pass in silence.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "packer/palettes_source.h"
#include "pcx/pcx.h"
#include "support/run_mag.h"
#include "tools/issue_folders.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

// Replaces the whole file. The temporary stream closes at the end of the statement, so the bytes
// are on hand for the program that runs next.
void Write(const fs::path& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// Changes the first occurrence. A sample that no longer holds the text fails the test here,
// instead of leaving a case without its mistake; the caller still goes on, as the assertion
// returns from this helper alone.
void Replace(const fs::path& path, const std::string& from, const std::string& to)
{
    std::string text = ReadFile(path);
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from << " in " << path;
    text.replace(at, from.size(), to);
    Write(path, text);
}

// Relative to the issue folder, so that it serves both to reach the file and as the beginning of
// the expected messages, which name files from that folder.
const fs::path kFirstArticle = "articles/00-welcome-aboard.txt";

// The sample's background as a paint program saves it, each shown colour passed through `edit`.
void RedrawBackground(const fs::path& folder,
                      const std::function<void(std::vector<std::uint8_t>&)>& edit)
{
    packer::Diagnostics diagnostics;
    const auto palettes =
        packer::ParsePalettes({"palettes.txt", ReadFile(folder / "palettes.txt")}, diagnostics);
    // Returns before the palettes are used below; reading them from an empty result would be
    // undefined.
    ASSERT_TRUE(palettes);
    auto rgb = testing_support::ShownRgb(testing_support::SampleBackground(), palettes->menu);
    // The edit works in place on three bytes a pixel, row by row, so bytes 0 to 2 are the pixel at
    // x 0, y 0.
    edit(rgb);
    testing_support::WritePng(folder / "background.png", 640, 480, rgb);
}

// A row makes one mistake in a sound issue, then the exit code and a piece of the output are
// compared. Code 1 goes with an error; code 0 goes with a warning or with silence, for things the
// packer accepts.
TEST(MagPackCheck, SaysEachCommonMistakeWithWhatMendsIt)
{
    const struct {
        const char* what;
        std::function<void(const fs::path&)> make;
        int exit_code;
        // Searched for anywhere in the output, so a row may give just the part of the message that
        // matters to it.
        std::string said;  // empty: nothing at all is said
    } cases[] = {
        {"a misspelt picture",
         [](const fs::path& f) { fs::rename(f / "background.png", f / "backround.png"); }, 1,
         "background.png: error: missing: the reader takes background.png or background.pcx, in "
         "lower case, and the folder has backround.png"},
        {"a picture's name in capitals",
         [](const fs::path& f) { fs::rename(f / "background.png", f / "Background.PNG"); }, 1,
         "and the folder has Background.PNG"},
        {"a JPEG picture", [](const fs::path& f) { fs::rename(f / "end.png", f / "end.jpg"); }, 1,
         "end.png: error: missing: the reader takes end.png or end.pcx, in lower case, and the "
         "folder has end.jpg"},
        {"a picture left out by a folder that paints none",
         [](const fs::path& f) {
             fs::remove(f / "end.png");
             // Takes out the masthead's claim that the pictures are painted, which makes this the
             // folder the row is about. The advice expected is then to draw the picture.
             Replace(f / "masthead.txt", "pictures: painted", "");
         },
         1, "end.png: error: missing: draw the picture of the end"},
        {"another kind of picture under a PNG's name",
         [](const fs::path& f) { Write(f / "end.png", "GIF89a\x01\x02"); }, 1,
         "end.png: error: this is a GIF picture, which the packer does not read: save the picture "
         "as PNG or PCX"},
        {"a module beside the music's source",
         [](const fs::path& f) { fs::copy_file(MAG_BUILT_MODULE, f / "LANTERN.MOD"); }, 0,
         "LANTERN.MOD: warning: the reader plays this module, and music/lantern.txt is not "
         "composed"},
        {"the module in lower case, which the reader takes",
         [](const fs::path& f) {
             // The source is removed so that the module is the issue's only music; with both
             // there, the warning of the row above would be in question instead of silence.
             fs::remove(f / "music/lantern.txt");
             fs::copy_file(MAG_BUILT_MODULE, f / "lantern.mod");
         },
         0, ""},
        {"the module in the music's folder",
         [](const fs::path& f) {
             fs::remove(f / "music/lantern.txt");
             fs::copy_file(MAG_BUILT_MODULE, f / "music/lantern.mod");
         },
         1,
         "music/lantern.mod: error: a module is read from the top of the folder, as LANTERN.MOD"},
        {"a byte-order mark",
         [](const fs::path& f) {
             for (const char* name : {"titles.txt", "palettes.txt", "masthead.txt"}) {
                 // The three bytes are the UTF-8 byte-order mark. Silence means that the first
                 // line is read as if they were not there.
                 Write(f / name, "\xEF\xBB\xBF" + ReadFile(f / name));
             }
         },
         0, ""},
        {"an article saved as UTF-16",
         [](const fs::path& f) { Write(f / kFirstArticle, std::string("\xFF\xFEH\0i\0", 6)); }, 1,
         kFirstArticle.string() + ": error: the file is UTF-16, not UTF-8: save it again as UTF-8"},
        {"a word processor's quotes",
         [](const fs::path& f) { Write(f / kFirstArticle, "He said \u201Chello\u201D.\n"); }, 1,
         kFirstArticle.string() +
             ":1:9: error: character \u201C U+201C is not in code page 437: use \" instead"},
        {"a soft hyphen", [](const fs::path& f) { Write(f / kFirstArticle, "sea\u00ADside\n"); }, 1,
         kFirstArticle.string() +
             ":1:4: error: character U+00AD is not in code page 437: a soft hyphen, which shows "
             "nothing: remove it"},
        {"a page's worth of lines and a line break after the last",
         [](const fs::path& f) {
             std::string page;
             // Sixteen lines fill a page exactly, so the break after the last one opens a second
             // page with nothing on it.
             for (int line = 0; line < 16; ++line) {
                 page += "a line\n";
             }
             Write(f / kFirstArticle, page);
         },
         0,
         kFirstArticle.string() +
             ":16: warning: this line's end begins page 2, which shows nothing: end the file "
             "without a line break after this line"},
        {"a colour off the palette",
         [](const fs::path& f) {
             RedrawBackground(f, [](std::vector<std::uint8_t>& rgb) {
                 // 250 is FA in hexadecimal. No component can be shown as 250: widened as the
                 // screen does it, 61 gives 247, 62 gives 251 and 63 gives 255.
                 rgb[0] = 250, rgb[1] = 250, rgb[2] = 250;
             });
         },
         1,
         "background.png: error: colour #FAFAFA at x 0, y 0 is none of the 16 colours of "
         "MenuPalette as the screen shows them; the nearest is colour "},
        {"colours widened from 0 to 63 by four, not as the screen widens them",
         [](const fs::path& f) {
             RedrawBackground(f, [](std::vector<std::uint8_t>& rgb) {
                 for (std::uint8_t& c : rgb) {
                     // Clears the two low bits, which leaves the component times four. A component
                     // of 63, shown as 255, becomes 252, and 20, shown as 81, becomes 80. Such
                     // small differences must still be matched to the right colour, without a
                     // message.
                     c = static_cast<std::uint8_t>(c >> 2 << 2);
                 }
             });
         },
         0, ""},
        {"a title deleted", [](const fs::path& f) { Replace(f / "titles.txt", "Results\n", ""); },
         1,
         "titles.txt:17:1: error: this title stands for article 09 (09-results.txt) but is the "
         "name of 10-the-demo-competition.txt: a title above it is missing"},
        {"a title that begins with #",
         [](const fs::path& f) { Replace(f / "titles.txt", "Results\n", "#Results\n"); }, 1,
         "titles.txt:17:1: error: this comment is the title of article 09 (09-results.txt): a "
         "title cannot begin with '#'"},
        {"a PCX picture in colours of its own",
         [](const fs::path& f) {
             fs::remove(f / "end.png");
             // The pixels are the right colour numbers but the palette stored with them is not the
             // issue's. That is worth a warning and not an error.
             pcx::Image image;  // its palette all black
             image.width = 640;
             image.height = 480;
             image.pixels = testing_support::SampleEndPicture();
             const auto stored = pcx::WriteStored(image);
             Write(f / "end.pcx", std::string(stored.begin(), stored.end()));
         },
         0, "end.pcx: warning: the file's own palette gives colour "},
        {"a misspelt palette",
         [](const fs::path& f) {
             Replace(f / "palettes.txt", "palette MenuPalette", "palette MenuPalete");
         },
         1, "did you mean MenuPalette?"},
        {"a misspelt key",
         [](const fs::path& f) { Replace(f / "masthead.txt", "title:", "titel:"); }, 1,
         "unknown key 'titel'; did you mean title?"},
    };
    for (const auto& c : cases) {
        // Adds the row's name to any failure below, until this pass of the loop ends.
        SCOPED_TRACE(c.what);
        // The rows share one folder name, so they rely on getting a fresh copy: a mistake left
        // from the row before would add its own messages.
        const fs::path issue = testing_support::SampleIssueCopy("mistakes");
        c.make(issue);
        const auto run = testing_support::RunMagPack(issue, {"check", "."});
        EXPECT_EQ(run.exit_code, c.exit_code) << run.err;
        // An empty string is found in any text, so silence has to be checked by equality.
        if (c.said.empty()) {
            EXPECT_EQ(run.err, "");
        } else {
            EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
        }
        // One mistake is one message, not one for each line that it spoils.
        EXPECT_LE(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
    }
}

// The colours to draw in, as a paint program loads them: each of the 16 as the screen shows it.
TEST(MagPackPalette, GivesAPaintProgramTheColoursThePicturesAreDrawnIn)
{
    const fs::path issue = testing_support::SampleIssueCopy("palette");
    // Beside the issue, not in it: no output lands inside an input.
    const auto run = testing_support::RunMagPack(issue, {"palette", ".", "../colours"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    packer::Diagnostics diagnostics;
    const auto palettes =
        packer::ParsePalettes({"palettes.txt", ReadFile(issue / "palettes.txt")}, diagnostics);
    ASSERT_TRUE(palettes);
    for (const auto& [file, palette] :
         {std::pair{"background.gpl", palettes->menu}, std::pair{"end.gpl", palettes->end}}) {
        // Holds the file as the program wrote it; `lines` below is what the test works out for
        // itself.
        std::string expected = ReadFile(issue.parent_path() / "colours" / file);
        ASSERT_TRUE(expected.starts_with("GIMP Palette\nName: ")) << expected;
        std::string lines;
        for (std::size_t index = 0; index < 16; ++index) {
            for (std::size_t k = 0; k < 3; ++k) {
                // The palette is flat, three components to a colour: colour 2 takes places 6 to 8.
                const int component = palette[3 * index + k];
                // Widens 0 to 63 into 0 to 255 by filling the two low bits from the two high ones:
                // 20 gives 80 | 1 = 81, and 63 gives 252 | 3 = 255. A plain times four would stop
                // at 252.
                lines += std::to_string(component << 2 | component >> 4) + " ";
            }
            lines += "colour " + std::to_string(index) + "\n";
        }
        // The "#" line ties the colours to the end of the header, so there can be no extra colour
        // before the sixteen or after them.
        EXPECT_TRUE(expected.ends_with("#\n" + lines)) << expected;
    }
}

// An editor's jump to the error opens the file from where the command ran.
TEST(MagPackCheck, NamesEachFileAsTheCommandLineReachesIt)
{
    const fs::path issue = testing_support::SampleIssueCopy("paths");
    Replace(issue / "masthead.txt", "title:", "titel:");
    // Pairs of the folder to run in and the argument to give: the issue from its parent, from
    // inside itself, and by its full path from elsewhere. The first needs the copy's folder to be
    // called "issue".
    for (const auto& [from, given] :
         {std::pair{issue.parent_path(), std::string("issue")}, std::pair{issue, std::string(".")},
          std::pair{testing_support::TestFolder("paths-elsewhere"), issue.string()}}) {
        const auto run = testing_support::RunMagPack(from, {"check", given});
        // A "." adds nothing to the name, while another argument is put in front as it was given,
        // as in issue/masthead.txt.
        const std::string file = given == "." ? "masthead.txt" : given + "/masthead.txt";
        EXPECT_TRUE(run.err.starts_with(file + ":")) << run.err;
    }
}

}  // namespace
