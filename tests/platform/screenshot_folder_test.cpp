#include "platform/host/screenshot_folder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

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

TEST_F(ScreenshotFolder, NamesTheFirstFreeNumber)
{
    std::ofstream(home_ / "mag-0001.png") << "x";
    std::ofstream(home_ / "mag-0003.png") << "x";
    EXPECT_EQ(platform::FreeScreenshotName(home_), home_ / "mag-0002.png");
}

}  // namespace
