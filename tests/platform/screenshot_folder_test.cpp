#include "platform/host/screenshot_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;

platform::Environment With(std::map<std::string, std::string> variables)
{
    return [variables](const char* name) -> std::optional<std::string> {
        const auto found = variables.find(name);
        if (found == variables.end()) {
            return std::nullopt;
        }
        return found->second;
    };
}

class ScreenshotFolder : public testing::Test {
protected:
    void SetUp() override
    {
        home_ = fs::temp_directory_path() /
                ("mag-shots-" +
                 std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::remove_all(home_);
        fs::create_directories(home_ / ".config");
    }
    void TearDown() override { fs::remove_all(home_); }
    fs::path home_;
};

TEST_F(ScreenshotFolder, FollowsTheVariableThenTheUserDirectoriesThenPictures)
{
    const std::string home = home_.string();
    std::ofstream(home_ / ".config" / "user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                        << "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                        << "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const struct {
        const char* why;
        std::map<std::string, std::string> environment;
        std::optional<fs::path> expected;
    } cases[] = {
        {"the variable wins", {{"HOME", home}, {"XDG_PICTURES_DIR", "/srv/pics"}}, "/srv/pics"},
        {"the user directories' line, $HOME expanded", {{"HOME", home}}, home_ / "Bilder"},
        {"another config folder without the file",
         {{"HOME", home}, {"XDG_CONFIG_HOME", home + "/none"}},
         home_ / "Pictures"},
        {"no home folder", {}, std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(platform::PicturesFolder(With(c.environment)), c.expected) << c.why;
    }
}

TEST_F(ScreenshotFolder, MakesMagInThePicturesFolderElseTakesTheCurrentOne)
{
    const fs::path made = platform::ScreenshotFolder(With({{"HOME", home_.string()}}));
    EXPECT_EQ(made, home_ / "Pictures" / "mag");
    EXPECT_TRUE(fs::is_directory(made));

    // A file where the folder would go.
    std::ofstream(home_ / "blocked") << "x";
    EXPECT_EQ(
        platform::ScreenshotFolder(With({{"XDG_PICTURES_DIR", (home_ / "blocked").string()}})),
        ".");
}

TEST_F(ScreenshotFolder, ClaimsTheFirstFreeNumber)
{
    std::ofstream(home_ / "mag-0001.png") << "x";
    std::ofstream(home_ / "mag-0003.png") << "x";
    std::string error;
    EXPECT_EQ(platform::ClaimScreenshotName(home_, error), home_ / "mag-0002.png");
    EXPECT_EQ(fs::file_size(home_ / "mag-0002.png"), 0u);
    EXPECT_EQ(platform::ClaimScreenshotName(home_, error), home_ / "mag-0004.png");
    EXPECT_EQ(fs::file_size(home_ / "mag-0001.png"), 1u);
    EXPECT_FALSE(platform::ClaimScreenshotName(home_ / "none", error));
    EXPECT_EQ(error, (home_ / "none").string() + ": No such file or directory");
}

// Readers saving into one folder at once: every claim is a name of its own.
TEST_F(ScreenshotFolder, ReadersSavingAtOnceNeverShareAName)
{
    constexpr int kReaders = 8;
    constexpr int kShots = 25;
    std::vector<std::vector<fs::path>> claimed(kReaders);
    std::vector<std::thread> readers;
    for (auto& names : claimed) {
        readers.emplace_back([&] {
            for (int shot = 0; shot < kShots; ++shot) {
                std::string error;
                names.push_back(platform::ClaimScreenshotName(home_, error).value_or(""));
            }
        });
    }
    for (std::thread& reader : readers) {
        reader.join();
    }
    std::set<fs::path> all;
    for (const auto& names : claimed) {
        all.insert(names.begin(), names.end());
    }
    EXPECT_EQ(all.size(), std::size_t{kReaders * kShots});
    EXPECT_FALSE(all.contains(""));
}

}  // namespace
