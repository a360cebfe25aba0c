#include "packer/preview.h"
#include "files/utf8_path.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "files/output_file.h"
#include "issue/issue.h"
#include "packer/contact_sheet.h"
#include "platform/host/screenshot.h"
#include "platform/install_backend.h"
#include "platform/platform.h"
#include "reader/menu.h"
#include "reader/screens.h"
#include "reader/selection.h"
#include "reader/viewer.h"
#include "screen/screen.h"

namespace packer {
namespace {

// A picture or the contact sheet could not be written.
constexpr int kCannotWrite = 4;

std::string PageFileName(int article, int page)
{
    char name[48];  // room for any int, so that the compiler sees nothing cut
    std::snprintf(name, sizeof name, "article-%02d-page-%03d.png", article, page);
    return name;
}

std::vector<std::string> Titles()
{
    std::vector<std::string> titles;
    const auto table = issue::MenuTable();
    for (int i = 0; i < issue::kArticles; ++i) {
        const auto& label = table[static_cast<std::size_t>(issue::kHeadings + i)].label;
        std::string title(label.begin(), label.end());
        title.erase(title.find_last_not_of(' ') + 1);
        titles.push_back(title);
    }
    return titles;
}

class PreviewBackend final : public platform::ScreensOnlyBackend {
public:
    explicit PreviewBackend(std::filesystem::path out) : out_(std::move(out)) {}

    // Shoots the screen the reader waits on, and presses the key to the next one. After the
    // last page, or a picture that cannot be written, Esc leaves the screens.
    std::optional<int> WaitForKeys(const platform::Display& display,
                                   platform::KeyBuffer& keys) override
    {
        if (leaving_) {
            keys.Push(platform::scan::kEsc);
            return std::nullopt;
        }
        PreviewPicture picture;
        if (pictures_.empty()) {
            picture.file = "menu.png";
        } else {
            picture.article = reader::SelectedIndex();
            picture.page = reader::CurrentPage() + 1;
            picture.pages = reader::OpenPages().last_page + 1;
            picture.file = PageFileName(picture.article, picture.page);
        }
        std::string error;
        if (!platform::WriteScreenshot(display, platform::Cursor::Shown,
                                       files::Utf8Of(out_ / picture.file), error)) {
            std::fprintf(stderr, "mag-preview: error: cannot write %s\n", error.c_str());
            failed_ = true;
            leaving_ = true;
            keys.Push(platform::scan::kEsc);
            return std::nullopt;
        }
        pictures_.push_back(picture);
        if (picture.article < 0) {
            keys.Push(platform::scan::kEnter);
        } else if (picture.page < picture.pages) {
            keys.Push(platform::scan::kRight);
        } else if (picture.article < reader::kLastArticle) {
            keys.Push(platform::scan::kDown);
        } else {
            leaving_ = true;
            keys.Push(platform::scan::kEsc);
        }
        return std::nullopt;
    }

    // Every picture, once all are written.
    std::optional<std::vector<PreviewPicture>> Pictures() const
    {
        return failed_ ? std::nullopt : std::optional(pictures_);
    }

private:
    std::filesystem::path out_;
    std::vector<PreviewPicture> pictures_;
    bool leaving_ = false;
    bool failed_ = false;
};

}  // namespace

std::optional<std::vector<PreviewPicture>> DrawScreens(const std::filesystem::path& out)
{
    auto owned = std::make_unique<PreviewBackend>(out);
    PreviewBackend& backend = *owned;
    platform::InstallBackend(std::move(owned));
    // As the program driver does once the music plays: the graphics mode, then the screens
    // until the backend leaves them.
    screen::SetGraphicsMode();
    reader::RunScreens(reader::NextScreen::Menu, reader::NextScreen::End);
    return backend.Pictures();
}

int RunPreview(const std::filesystem::path& out, const std::string& issue_name)
{
    const auto pictures = DrawScreens(out);
    if (!pictures) {
        return kCannotWrite;
    }
    files::OutputFile file;
    if (!file.Open(files::Utf8Of(out / "index.html")) ||
        !file.Write(ContactSheet(issue_name, Titles(), *pictures)) || !file.Close()) {
        std::fprintf(stderr, "mag-preview: error: cannot write %s\n", file.Error().c_str());
        return kCannotWrite;
    }
    return 0;
}

}  // namespace packer
