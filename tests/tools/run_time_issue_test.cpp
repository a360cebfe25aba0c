// mag --issue: another issue read when the reader starts, a folder or the packed issue file that
// mag-pack build writes, in place of the one packed into the program.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "issue_folders.h"
#include "packer/packed_file.h"
#include "packer/run_time_issue.h"
#include "pcx/pcx.h"
#include "support/run_mag.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunMag;

// To the prompt, the first article and back, and the end: the console's whole text.
const std::vector<std::string> kVisit = {"--headless", "--keys", "2 Enter Esc Esc"};

std::vector<std::string> With(std::vector<std::string> arguments, const std::string& issue)
{
    arguments.insert(arguments.end(), {"--issue", issue});
    return arguments;
}

TEST(RunTimeIssue, ShowsAnotherIssuesNameFromItsFolderAndFromItsPackedFile)
{
    const fs::path issue = testing_support::SampleIssueCopy("run-time-sample");
    ASSERT_EQ(testing_support::RunMagPack(issue.parent_path(),
                                          {"build", issue.string(), "-o", "sample.issue"})
                  .exit_code,
              0);
    const fs::path packed = issue.parent_path() / "sample.issue";
    std::vector<std::string> shots;
    for (const fs::path& path : {issue, packed}) {
        SCOPED_TRACE(path.string());
        const fs::path folder = testing_support::TestFolder("run-time-" + path.filename().string());
        auto arguments = With(kVisit, path.string());
        arguments.insert(arguments.end(), {"--shot", "20:menu.png"});
        const auto run = RunMag(folder, arguments);
        EXPECT_EQ(run.exit_code, 0) << run.err;
        EXPECT_EQ(run.err, "");
        EXPECT_TRUE(run.out.starts_with("\nDRIFTWOOD 2 - Low Water\r\n\nPress")) << run.out;
        EXPECT_NE(run.out.find("...\r\nDriftwood 2 - write to the harbour!\r\n"), std::string::npos)
            << run.out;
        shots.push_back(ReadFile(folder / "menu.png"));
        const auto help = RunMag(folder, With({"--help"}, path.string()));
        EXPECT_NE(help.out.find("Read issue 2 of the disk magazine Driftwood, with"),
                  std::string::npos)
            << help.out;
    }
    EXPECT_TRUE(shots[0] == shots[1]) << "the packed file shows another menu than its folder";
}

// An editor's first steps: a new issue, renamed, with an article and a picture of its own, read
// by the reader as it starts.
TEST(RunTimeIssue, ShowsANewIssueRenamedWithItsOwnArticleAndPicture)
{
    const fs::path folder = testing_support::TestFolder("run-time-new");
    const fs::path issue = folder / "lamplight";
    const auto made = testing_support::RunMagPack(folder, {"new", "lamplight"});
    ASSERT_EQ(made.exit_code, 0) << made.err;
    const auto clean = testing_support::RunMagPack(folder, {"check", "lamplight"});
    EXPECT_EQ(clean.exit_code, 0);
    EXPECT_EQ(clean.err, "") << "the template does not check clean";
    auto article_shot = [&](const std::string& name) {
        auto arguments = With({"--headless", "--keys", "1 Enter"}, issue.string());
        arguments.push_back("--shot=exit:" + name);
        static_cast<void>(RunMag(folder, arguments));
        return ReadFile(folder / name);
    };
    const std::string template_page = article_shot("template.png");

    std::string masthead = ReadFile(issue / "masthead.txt");
    for (const auto& [from, to] :
         {std::pair{"magazine: Nightowl", "magazine: Lamplight"},
          std::pair{"number: 1", "number: 4"},
          std::pair{"prompt: NIGHTOWL 1 - First Light", "prompt: LAMPLIGHT 4 - Wicks"},
          std::pair{"farewell: Nightowl 1 - thank you for reading!",
                    "farewell: Lamplight 4 - bye"}}) {
        masthead.replace(masthead.find(from), std::string(from).size(), to);
    }
    testing_support::WriteFile(issue / "masthead.txt",
                               std::vector<std::uint8_t>(masthead.begin(), masthead.end()));
    const std::string text = "A lamp of our own\n\nThe first page of Lamplight.\n";
    testing_support::WriteFile(issue / "articles/00-welcome.txt",
                               std::vector<std::uint8_t>(text.begin(), text.end()));
    std::string error;
    const std::string stored = ReadFile(issue / "background.pcx");
    auto picture = pcx::Read(
        std::span(reinterpret_cast<const std::uint8_t*>(stored.data()), stored.size()), error);
    ASSERT_TRUE(picture) << error;
    std::fill_n(picture->pixels.begin(), 640 * 40, std::uint8_t{7});  // a lit sky
    testing_support::WriteFile(issue / "background.pcx", pcx::WriteStored(*picture));

    const auto run = RunMag(folder, With(kVisit, issue.string()));
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_TRUE(run.out.starts_with("\nLAMPLIGHT 4 - Wicks\r\n\nPress")) << run.out;
    EXPECT_NE(run.out.find("...\r\nLamplight 4 - bye\r\n"), std::string::npos) << run.out;
    const auto help = RunMag(folder, With({"--help"}, issue.string()));
    EXPECT_NE(help.out.find("Read issue 4 of the disk magazine Lamplight, with"),
              std::string::npos);
    EXPECT_FALSE(article_shot("changed.png") == template_page)
        << "the changed article and picture are not on the screen";
}

TEST(RunTimeIssue, OurFolderReadAtStartIsTheReaderWeCarry)
{
    const fs::path folder = testing_support::TestFolder("run-time-ours");
    fs::copy_file(MAG_BUILT_MODULE, folder / "LANTERN.MOD");
    auto shot = [](std::vector<std::string> arguments) {
        arguments.insert(arguments.end(), {"--shot", "exit:shot.png"});
        return arguments;
    };
    const auto packed = RunMag(folder, shot(kVisit));
    const std::string packed_shot = ReadFile(folder / "shot.png");
    const auto read = RunMag(folder, shot(With(kVisit, MAG_ISSUE_DIR)));
    EXPECT_EQ(read.exit_code, packed.exit_code);
    EXPECT_EQ(read.out, packed.out);
    EXPECT_TRUE(ReadFile(folder / "shot.png") == packed_shot) << "another last screen";
}

TEST(RunTimeIssue, RefusesAMissingOrBrokenIssueAtOnceWithItsReason)
{
    const fs::path folder = testing_support::TestFolder("run-time-refusals");
    const fs::path broken = testing_support::SampleIssueCopy("run-time-broken");
    testing_support::WriteFile(broken / "masthead.txt",
                               std::vector<std::uint8_t>{'n', 'u', 'm', 'b', 'e', 'r', ':', '\n'});
    testing_support::WriteFile(folder / "junk.issue", {'M', 'Z', 0, 1});
    const struct {
        std::vector<std::string> arguments;
        int exit_code;
        std::string said;
    } cases[] = {
        {{"--issue", "no-such-folder"},
         2,
         "mag: no issue folder or packed issue file no-such-folder\n"},
        {{"--headless", "--issue"}, 2, "mag: option '--issue' needs an issue folder"},
        {{"--issue=", "--headless"}, 2, "mag: option '--issue' needs an issue folder"},
        {{"--issue", "a", "--issue", "b"}, 2, "mag: option '--issue' is given twice\n"},
        {{"--headless", "--watch"}, 2, "mag: --watch needs --issue DIR"},
        {{"--issue", broken.string()}, 1, (broken / "masthead.txt").string() + ":1:"},
        {{"--issue", "junk.issue"}, 1, "junk.issue: error: not a packed issue"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.back());
        const auto run = RunMag(folder, c.arguments);
        EXPECT_EQ(run.exit_code, c.exit_code);
        EXPECT_EQ(run.out, "");
        EXPECT_NE(run.err.find(c.said), std::string::npos) << run.err;
    }
}

// Each damage of a packed file is found and said; the intact file reads back as it was packed.
TEST(PackedIssueFile, ReadsBackWhatWasPackedAndRefusesEachDamage)
{
    packer::Diagnostics diagnostics;
    const auto issue = packer::ReadRunTimeIssue(MAG_SAMPLE_ISSUE_DIR, diagnostics);
    ASSERT_TRUE(issue);
    const std::vector<std::uint8_t> bytes = packer::PackedFileBytes(*issue);
    {
        packer::Diagnostics read_diagnostics;
        const auto read = packer::ReadPackedFile(bytes, "sample.issue", read_diagnostics);
        ASSERT_TRUE(read);
        EXPECT_EQ(packer::PackedFileBytes(*read), bytes);
        EXPECT_EQ(read->masthead.Name(), "Driftwood 2: Low Water");
    }
    // Offsets past the eight-byte mark and the version: the masthead's length, then its text.
    const std::size_t masthead_text = 16;
    const std::size_t palettes = masthead_text + bytes[12] + (bytes[13] << 8) + 4;
    const struct {
        const char* what;
        std::size_t at;
        std::uint8_t value;
        std::size_t keep;
        const char* said;
    } cases[] = {
        {"another version", 8, 2, bytes.size(), "version 2, which this reader does not know"},
        {"a masthead's key", masthead_text, 'X', bytes.size(), "did you mean magazine?"},
        {"a colour beyond 63", palettes, 64, bytes.size(), "beyond 63"},
        {"cut short", 0, 'M', bytes.size() - 1, "more than the file has left"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> damaged(bytes.begin(),
                                          bytes.begin() + static_cast<std::ptrdiff_t>(c.keep));
        damaged[c.at] = c.value;
        packer::Diagnostics read_diagnostics;
        EXPECT_FALSE(packer::ReadPackedFile(damaged, "sample.issue", read_diagnostics));
        const auto all = read_diagnostics.All();
        ASSERT_FALSE(all.empty());
        EXPECT_NE(all[0].message.find(c.said), std::string::npos) << all[0].message;
    }
}

}  // namespace
