#include "issue/issue.h"

namespace issue {
namespace {

const Issue* in_use = nullptr;
Reread reread_issue = nullptr;
const char* rest_file = nullptr;
ReadRest read_rest = nullptr;

}  // namespace

void Use(const Issue& issue)
{
    in_use = &issue;
}

const Palettes& InitialPalettes()
{
    return *in_use->palettes;
}

std::span<const MenuRecord, kMenuRecords> MenuTable()
{
    return *in_use->menu;
}

std::span<const std::uint8_t, kFontBytes> Font()
{
    return *in_use->font;
}

std::span<const std::uint8_t> BackgroundPicture()
{
    return in_use->background;
}

std::span<const std::uint8_t> EndPicture()
{
    return in_use->end;
}

std::span<const std::uint8_t> ArticleText(int index)
{
    return in_use->articles[static_cast<std::size_t>(index)];
}

std::string_view PromptTitle()
{
    return in_use->prompt_title;
}

std::string_view Farewell()
{
    return in_use->farewell;
}

std::string_view Name()
{
    return in_use->name;
}

std::string_view About()
{
    return in_use->about;
}

std::span<const std::uint8_t> Module()
{
    return in_use->module;
}

void SetRest(const char* file, ReadRest read)
{
    rest_file = file;
    read_rest = read;
}

const char* RestFile()
{
    return rest_file;
}

std::string TakeRest()
{
    return read_rest();
}

void SetReread(Reread reread)
{
    reread_issue = reread;
}

std::optional<std::string> ReadAgain()
{
    if (reread_issue == nullptr) {
        return std::nullopt;
    }
    return reread_issue();
}

}  // namespace issue
