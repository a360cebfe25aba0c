// Every tool and output on a disk that is really full: a small tmpfs, mounted where the test may
// mount one (as root), filled to its last 8 KiB. Each output is larger than that, so its writes
// fail partway; the file that stood at its path before must be there byte for byte after, and
// no temporary may be left.

#include <gtest/gtest.h>
#include <sys/mount.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "music/module_builder.h"
#include "support/run_mag.h"
#include "tools/issue_folders.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;

constexpr std::size_t kLeftBytes = 8 * 1024;
const std::string kPrevious = "what stood here before";

class FullDisk : public testing::Test {
protected:
    void SetUp() override
    {
        fs::create_directories(disk_);
        if (mount("tmpfs", disk_.c_str(), "tmpfs", 0, "size=1m") != 0) {
            GTEST_SKIP() << "no tmpfs can be mounted here";
        }
        mounted_ = true;
    }

    void TearDown() override
    {
        if (mounted_) {
            umount2(disk_.c_str(), MNT_DETACH);
        }
    }

    // Empties the disk, puts the previous file at `output`, and fills the rest but 8 KiB.
    void Prepare(const fs::path& output)
    {
        for (const auto& entry : fs::directory_iterator(disk_)) {
            fs::remove_all(entry.path());
        }
        fs::create_directories(output.parent_path());
        std::ofstream(output, std::ios::binary) << kPrevious;
        {
            std::ofstream filler(disk_ / "filler", std::ios::binary);
            const std::string block(4096, 'f');
            while (filler.write(block.data(), block.size())) {
            }
        }
        fs::resize_file(disk_ / "filler", fs::file_size(disk_ / "filler") - kLeftBytes);
    }

    // The names on the disk other than the filler, so that a temporary left behind shows.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::recursive_directory_iterator(disk_)) {
            if (entry.path().filename() != "filler") {
                names.push_back(fs::relative(entry.path(), disk_).string());
            }
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder_ = testing_support::SampleIssueCopy("full-disk");
    fs::path disk_ = folder_.parent_path() / "disk";
    bool mounted_ = false;
};

TEST_F(FullDisk, LeavesEveryOutputAsItWas)
{
    testing_support::WriteFile(folder_ / "LANTERN.MOD", music_test::SilentModule("8CHN", 2));
    const std::vector<std::string> run = {"--headless", "--keys", "4 Esc"};
    const auto with = [&](std::vector<std::string> more) {
        more.insert(more.begin(), run.begin(), run.end());
        return more;
    };
    const struct {
        std::string program;
        std::vector<std::string> arguments;
        fs::path output;
    } cases[] = {
        {MAG_PACK_BINARY,
         {"build", ".", "-o", (disk_ / "issue_data.cpp")},
         disk_ / "issue_data.cpp"},
        {MAG_PACK_BINARY, {"preview", ".", (disk_ / "preview")}, disk_ / "preview/menu.png"},
        {PAINTER_BINARY, {"background", (disk_ / "background.pcx")}, disk_ / "background.pcx"},
        {MODCOMPOSE_BINARY, {"music/lantern.txt", "-o", (disk_ / "a.mod")}, disk_ / "a.mod"},
        {MODRENDER_BINARY,
         {"LANTERN.MOD", "--seconds", "2", "-o", (disk_ / "a.wav")},
         disk_ / "a.wav"},
        {MAG_BINARY, with({"--trace", (disk_ / "trace.jsonl")}), disk_ / "trace.jsonl"},
        {MAG_BINARY, with({"--shot", "70:" + (disk_ / "shot.png").string()}), disk_ / "shot.png"},
        {MAG_BINARY, with({"--audio-out", (disk_ / "music.wav")}), disk_ / "music.wav"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.output.filename());
        Prepare(c.output);
        const std::vector<std::string> names = Names();
        const auto result = testing_support::RunProgram(c.program, folder_, c.arguments);
        EXPECT_EQ(result.exit_code, 4) << result.err;
        EXPECT_NE(result.err.find("No space left on device"), std::string::npos) << result.err;
        EXPECT_EQ(ReadFile(c.output), kPrevious);
        EXPECT_EQ(Names(), names);
    }
}

}  // namespace
