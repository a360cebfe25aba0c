#include "packer/contact_sheet.h"

#include "packer/html_text.h"

namespace packer {
namespace {

constexpr const char* kStyle =
    "<style>\n"
    "body { background: #15171f; color: #d8d8e0; font: 14px sans-serif; margin: 1.5em; }\n"
    "h2 { font-size: 1em; margin: 1.5em 0 0.5em; }\n"
    "figure { display: inline-block; margin: 0 1em 1em 0; }\n"
    "img { width: 320px; image-rendering: pixelated; border: 1px solid #444; }\n"
    "figcaption { margin-top: 0.2em; }\n"
    "</style>\n";

std::string Figure(const PreviewPicture& picture, const std::string& caption)
{
    return "<figure><a href=\"" + picture.file + "\"><img src=\"" + picture.file + "\" alt=\"" +
           caption + "\"></a><figcaption>" + caption + "</figcaption></figure>\n";
}

}  // namespace

std::string ContactSheet(const std::string& issue_name, const std::vector<std::string>& titles,
                         const std::vector<PreviewPicture>& pictures)
{
    const std::string heading = "Preview of " + HtmlEscaped(issue_name);
    std::string html =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + heading +
        "</title>\n" + kStyle + "</head>\n<body>\n<h1>" + heading + "</h1>\n";
    for (const PreviewPicture& picture : pictures) {
        if (picture.article < 0) {
            html += Figure(picture, "the menu");
            continue;
        }
        if (picture.page == 1) {
            const std::string number =
                (picture.article < 10 ? "0" : "") + std::to_string(picture.article);
            html += "<h2>" + number + " " +
                    HtmlEscaped(titles[static_cast<std::size_t>(picture.article)]) + "</h2>\n";
        }
        html += Figure(picture, "page " + std::to_string(picture.page) + " of " +
                                    std::to_string(picture.pages));
    }
    return html + "</body>\n</html>\n";
}

}  // namespace packer
