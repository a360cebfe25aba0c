/*
 * Reads a trace back by searching each line for the fields it needs, without a general JSON
 * parser. ReadTrace asks Field for the raw text of each value and converts it; a field that is
 * missing, or a number that cannot be converted, throws and ends the read.
 */
#include "support/trace.h"

#include <fstream>
#include <stdexcept>

namespace testing_support {
namespace {

std::string Field(const std::string& line, const std::string& name)
{
    // The quotes and the colon belong to the key, so a field whose name merely contains this one
    // does not match.
    const std::string key = "\"" + name + "\":";
    const auto at = line.find(key);
    if (at == std::string::npos) {
        throw std::runtime_error("no field " + name + " in " + line);
    }
    const auto start = at + key.size();
    if (line[start] == '"') {
        return line.substr(start + 1, line.find('"', start + 1) - start - 1);
    }
    // A list comes back without its brackets, its items still quoted for the caller to split.
    if (line[start] == '[') {
        return line.substr(start + 1, line.find(']', start) - start - 1);
    }
    return line.substr(start, line.find_first_of(",}", start) - start);
}

}  // namespace

std::vector<TraceFrame> ReadTrace(const std::filesystem::path& path)
{
    std::vector<TraceFrame> frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        TraceFrame frame;
        frame.frame = std::stoll(Field(line, "frame"));
        frame.mode = Field(line, "mode");
        const std::string palette = Field(line, "palette");
        for (std::size_t i = 0; i < frame.palette.size(); ++i) {
            // Two hex digits make a component: component 5 is at characters 10 and 11, and "3f"
            // gives 63.
            frame.palette[i] =
                static_cast<std::uint8_t>(std::stoi(palette.substr(2 * i, 2), nullptr, 16));
        }
        frame.screen = Field(line, "screen");
        frame.volume = std::stoi(Field(line, "volume"));
        const std::string keys = Field(line, "keys");
        // For the text "4","Esc" the first pass takes 4 and moves behind its closing quote; the
        // next search then finds the quote that opens Esc.
        for (std::size_t at = 0; (at = keys.find('"', at)) != std::string::npos;) {
            const auto end = keys.find('"', at + 1);
            frame.keys.push_back(keys.substr(at + 1, end - at - 1));
            at = end + 1;
        }
        frames.push_back(std::move(frame));
    }
    return frames;
}

}  // namespace testing_support
