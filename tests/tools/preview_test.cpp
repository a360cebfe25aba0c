// `mag-pack preview`: every screen of an issue folder, drawn by the reader's own code.

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "files/utf8_path.h"
#include "issue/issue.h"
#include "music/module_builder.h"
#include "packer/articles_source.h"
#include "packer/font_source.h"
#include "packer/menu_source.h"
#include "packer/palettes_source.h"
#include "platform/pc/display.h"
#include "reader/viewer.h"
#include "support/run_mag.h"
#include "tools/issue_folders.h"

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::RunMagPack;
using testing_support::TestFolder;

struct Screen {
    std::string file;
    std::string keys;  // that bring the headless reader to it, the port's digit first
};

// The menu, then each page of each article as the preview names them.
std::vector<Screen> Screens(const std::vector<std::span<const std::uint8_t>>& articles)
{
    std::vector<Screen> screens = {{"menu.png", "4"}};
    std::string down;
    for (std::size_t a = 0; a < articles.size(); ++a) {
        reader::Pages pages;
        reader::Paginate(articles[a], pages);
        std::string right;
        for (int page = 0; page <= pages.last_page; ++page) {
            const std::string number = std::to_string(1000 + page + 1).substr(1);
            const std::string file =
                "article-" + std::to_string(100 + a).substr(1) + "-page-" + number + ".png";
            screens.push_back({file, "4" + down + " Enter" + right});
            right += " Right";
        }
        down += " Down";
    }
    return screens;
}

std::vector<std::string> PngFiles(const fs::path& folder)
{
    std::vector<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".png") {
            files.push_back(entry.path().filename().string());
        }
    }
    std::sort(files.begin(), files.end());
    return files;
}

std::vector<std::string> Files(const std::vector<Screen>& screens)
{
    std::vector<std::string> files;
    for (const Screen& screen : screens) {
        files.push_back(screen.file);
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(Preview, DrawsEveryScreenByteForByteAsTheHeadlessReaderShootsIt)
{
    // The issue mag is built with, as its own README previews it.
    const auto folder = TestFolder("preview");
    const auto run = RunMagPack(folder, {"preview", MAG_ISSUE_DIR, "out/"});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    std::vector<std::span<const std::uint8_t>> articles;
    for (int a = 0; a < issue::kArticles; ++a) {
        articles.push_back(issue::ArticleText(a));
    }
    const auto screens = Screens(articles);
    ASSERT_EQ(PngFiles(folder / "out"), Files(screens)) << "one picture for the menu and each page";
    const std::string index = ReadFile(folder / "out/index.html");
    for (const Screen& screen : screens) {
        EXPECT_NE(index.find("src=\"" + screen.file + "\""), std::string::npos) << screen.file;
    }

    // One headless run for each screen, as many at a time as there are cores.
    const auto module = music_test::SilentModule("8CHN", 1);
    auto shoot = [&](std::size_t first, std::size_t step) {
        std::vector<std::string> differing;
        for (std::size_t s = first; s < screens.size(); s += step) {
            const auto run_folder = TestFolder("preview-" + std::to_string(s));
            testing_support::WriteFile(run_folder / "LANTERN.MOD", module);
            const auto shot = testing_support::RunMag(
                run_folder, {"--headless", "--keys", screens[s].keys, "--shot", "exit:shot.png"});
            if (shot.exit_code != 3 ||
                ReadFile(run_folder / "shot.png") != ReadFile(folder / "out" / screens[s].file)) {
                differing.push_back(screens[s].file + " (keys " + screens[s].keys + ")");
            }
            fs::remove_all(run_folder);
        }
        return differing;
    };
    const std::size_t workers = std::max(2u, std::thread::hardware_concurrency());
    std::vector<std::future<std::vector<std::string>>> runs;
    for (std::size_t w = 0; w < workers; ++w) {
        runs.push_back(std::async(std::launch::async, shoot, w, workers));
    }
    for (auto& result : runs) {
        for (const std::string& file : result.get()) {
            ADD_FAILURE() << file << " differs from the headless reader's screenshot";
        }
    }
}

// The picture's pixels as 8-bit RGB, three bytes a pixel.
std::vector<std::uint8_t> ReadRgb(const fs::path& path)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    std::vector<std::uint8_t> rgb;
    if (png_image_begin_read_from_file(&image, files::Utf8Of(path).c_str()) != 0) {
        image.format = PNG_FORMAT_RGB;
        rgb.resize(PNG_IMAGE_SIZE(image));
        if (png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr) == 0) {
            rgb.clear();
        }
    }
    return rgb;
}

TEST(Preview, ShowsAnotherIssueWithItsOwnTitlesFontPicturesAndPages)
{
    const fs::path issue = testing_support::SampleIssueCopy("sample-preview");
    const auto run = RunMagPack(issue.parent_path(), {"preview", issue.string(), "out"});
    ASSERT_EQ(run.exit_code, 0) << run.err;

    packer::Diagnostics diagnostics;
    const auto texts = packer::ParseArticles(issue, diagnostics);
    const auto font = packer::ParseFont({"font.txt", ReadFile(issue / "font.txt")}, diagnostics);
    const auto menu =
        packer::ParseTitles({"titles.txt", ReadFile(issue / "titles.txt")}, diagnostics);
    const auto palettes =
        packer::ParsePalettes({"palettes.txt", ReadFile(issue / "palettes.txt")}, diagnostics);
    ASSERT_TRUE(texts && font && menu && palettes);
    const std::vector<std::span<const std::uint8_t>> articles(texts->begin(), texts->end());
    EXPECT_EQ(PngFiles(issue.parent_path() / "out"), Files(Screens(articles)));

    const auto rgb = ReadRgb(issue.parent_path() / "out/menu.png");
    ASSERT_EQ(rgb.size(), 640u * 480u * 3u);
    auto shown = [&](int x, int y, int colour) {
        const std::size_t at = static_cast<std::size_t>(y * 640 + x) * 3;
        for (std::size_t c = 0; c < 3; ++c) {
            if (rgb[at + c] != platform::Widen(palettes->menu[3 * colour + c])) {
                return false;
            }
        }
        return true;
    };
    EXPECT_TRUE(shown(0, 110, 6)) << "the sample's background, through the sample's palette";
    // Every pixel of every title's glyphs, in the sample's font: white, the selected one grey.
    for (int record = issue::kHeadings; record < issue::kMenuRecords; ++record) {
        const issue::MenuRecord& label = (*menu)[static_cast<std::size_t>(record)];
        const int colour = record == issue::kHeadings ? 9 : 10;
        for (int k = 0; k < issue::kLabelLength; ++k) {
            const int x0 = (label.position % 80 + k) * 8;
            const std::size_t glyph = label.label[static_cast<std::size_t>(k)] * 16u;
            for (int row = 0; row < 16; ++row) {
                const int y = label.position / 80 + row;
                for (int bit = 0; bit < 8; ++bit) {
                    if (((*font)[glyph + static_cast<std::size_t>(row)] & (0x80 >> bit)) != 0) {
                        ASSERT_TRUE(shown(x0 + bit, y, colour))
                            << "title " << record - issue::kHeadings << ", character " << k;
                    }
                }
            }
        }
    }
}

}  // namespace
