/*
 * Runs OutputFile through Open, Write and Close on real files in a test folder, then looks at what
 * stands on disk. The checks cover the output path and also its surroundings: other names in the
 * folder, the targets of links, and permissions. The fixture supplies the folder and the output
 * path, and the tests put their own files there before opening the output.
 */
#include "files/output_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>

#include "support/run_mag.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

void Put(const fs::path& path, const std::string& text)
{
    // The stream is a temporary, so it is flushed and closed at the end of this statement and the
    // text can be read back at once.
    std::ofstream(path, std::ios::binary) << text;
}

// The names in `folder`, so that a temporary left behind shows.
std::string Names(const fs::path& folder)
{
    // A space follows each name, so a folder holding just the output gives "out.bin " and an empty
    // one gives an empty string.
    std::string names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names += entry.path().filename().string() + " ";
    }
    return names;
}

class OutputFileTest : public testing::Test {
protected:
    // Declared before `out_`, whose initializer uses it: members are initialized in the order of
    // declaration.
    fs::path folder_ = testing_support::TestFolder("output-file");
    fs::path out_ = folder_ / "out.bin";
};

// What stands at the path decides whether the output replaces it, streams into it or leaves it.
TEST_F(OutputFileTest, ReplacesOnlyWhatItMayAndLeavesTheRestAsItWas)
{
    struct Case {
        const char* what;
        std::function<void(const fs::path&)> make;
        bool written;
        std::string reason;  // the end of Error() when not written
    };
    // The makers that need a second path capture the fixture by reference and use `folder_`; the
    // others need only the output path.
    const Case cases[] = {
        {"nothing", [](const fs::path&) {}, true, ""},
        {"a file", [](const fs::path& p) { Put(p, "old"); }, true, ""},
        {"a folder", [](const fs::path& p) { fs::create_directory(p); }, false, "Is a directory"},
        {"a link to a file",
         [&](const fs::path& p) {
             Put(folder_ / "target", "old");
             fs::create_symlink(folder_ / "target", p);
         },
         false, "a link stands there, and an output is never written through one"},
        {"a link to nowhere", [&](const fs::path& p) { fs::create_symlink(folder_ / "none", p); },
         false, "a link stands there, and an output is never written through one"},
        {"a link to /dev/null", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }, true,
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Starts each case from an empty folder. Links are removed themselves, not what they point
        // to, so /dev/null is untouched.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        c.make(out_);
        // Taken after the case is set up and before the output opens, so the two snapshots differ
        // only by what OutputFile does.
        const std::string names_before = Names(folder_);
        const std::string target_before = ReadFile(folder_ / "target");

        files::OutputFile file;
        // The chain stops at the first call that fails, so a refused Open is followed by neither
        // Write nor Close.
        const bool written = file.Open(out_.string()) && file.Write("new") && file.Close();
        EXPECT_EQ(written, c.written) << file.Error();
        // Only the "nothing" case begins with no names and must gain the output; in the others the
        // folder must list the same names as before, with no temporary added.
        EXPECT_EQ(Names(folder_), names_before.empty() ? "out.bin " : names_before);
        EXPECT_EQ(ReadFile(folder_ / "target"), target_before) << "a link's target";
        // symlink_status looks at the link itself, so the /dev/null case, written but not a
        // regular file, is not read back.
        if (written && fs::is_regular_file(fs::symlink_status(out_))) {
            EXPECT_EQ(ReadFile(out_), "new");
        }
        if (!written) {
            EXPECT_EQ(file.Error(), out_.string() + ": " + c.reason);
        }
    }
}

// `mag --trace /dev/stdout >>log`: the shell's descriptor, at its offset, not the link it names.
TEST_F(OutputFileTest, WritesThroughTheProcesssOwnDescriptorByName)
{
    for (const std::string folder : {"/dev/fd/", "/proc/self/fd/"}) {
        SCOPED_TRACE(folder);
        // Written afresh for both folder names, so the second round does not see the first one's
        // "new".
        Put(out_, "old ");
        // With O_APPEND a write through this descriptor lands after the 4 bytes "old ". Replacing
        // the file instead would leave "new" alone.
        const int fd = open(out_.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        files::OutputFile file;
        EXPECT_TRUE(file.Open(folder + std::to_string(fd)) && file.Write("new") && file.Close())
            << file.Error();
        close(fd);
        EXPECT_EQ(ReadFile(out_), "old new");
    }
}

TEST_F(OutputFileTest, AFileNotClosedLeavesWhatStoodThere)
{
    Put(out_, "old");
    {
        // The inner block destroys the output without a Close, so the checks after it see what an
        // abandoned write leaves.
        files::OutputFile file;
        ASSERT_TRUE(file.Open(out_.string())) << file.Error();
        ASSERT_TRUE(file.Write("half of it"));
        EXPECT_EQ(ReadFile(out_), "old") << "nothing in place before the close";
    }
    EXPECT_EQ(ReadFile(out_), "old");
    EXPECT_EQ(Names(folder_), "out.bin ");
}

TEST_F(OutputFileTest, KeepsThePermissionsOfTheFileItReplaces)
{
    Put(out_, "old");
    // Mode 0640, set explicitly so that the result does not depend on the umask of the run.
    fs::permissions(out_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    files::OutputFile file;
    ASSERT_TRUE(file.Open(out_.string()) && file.Write("new") && file.Close()) << file.Error();
    EXPECT_EQ(fs::status(out_).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
}

// A run killed mid-write leaves its temporary; a later one takes the next name and leaves that
// one alone, a link planted under the temporary's name too.
TEST_F(OutputFileTest, LeavesWhatStandsUnderTheTemporarysName)
{
    Put(folder_ / "victim", "keep");
    // The link takes the temporary's name and points at "victim"; a write that followed it would
    // turn "keep" into "new".
    fs::create_symlink(folder_ / "victim", folder_ / ".out.bin.tmp");
    files::OutputFile file;
    ASSERT_TRUE(file.Open(out_.string()) && file.Write("new") && file.Close()) << file.Error();
    EXPECT_EQ(ReadFile(out_), "new");
    EXPECT_EQ(ReadFile(folder_ / "victim"), "keep");
    EXPECT_TRUE(fs::is_symlink(folder_ / ".out.bin.tmp"));
}

}  // namespace
