// Outside text that reaches the terminal: a hostile music source, file name, option or key
// token must come out with no byte a terminal acts on, and cut to a message's length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/run_mag.h"

namespace {

using testing_support::RunProgram;

// The first byte a terminal would act on: a control other than tab and newline, DEL, a C1
// control, or a byte outside well-formed UTF-8; npos when there is none.
std::size_t FirstRawByte(const std::string& text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto byte = static_cast<unsigned char>(text[at]);
        if (byte < 0x80) {
            if ((byte < 0x20 && byte != '\t' && byte != '\n') || byte == 0x7F) {
                return at;
            }
            ++at;
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || at + length > text.size() || (byte == 0xC2 && text[at + 1] < '\xa0')) {
            return at;
        }
        for (std::size_t i = 1; i < length; ++i) {
            if ((static_cast<unsigned char>(text[at + i]) & 0xC0) != 0x80) {
                return at;
            }
        }
        at += length;
    }
    return std::string::npos;
}

TEST(TerminalText, NoToolSendsTheTerminalARawByteOfOutsideText)
{
    const auto folder = testing_support::TestFolder("terminal-text");
    const std::string hostile = "\x1b]0;owned\x07\x1b[2J\xc2\x9b\xff\x80";
    testing_support::WriteFile(folder / "bad.txt",
                               std::vector<std::uint8_t>(hostile.begin(), hostile.end()));
    const std::string long_token(130'000, 'k');
    const std::vector<std::vector<std::string>> runs = {
        {MODCOMPOSE_BINARY, "bad.txt", "-o", "out.mod"},
        {MODCOMPOSE_BINARY, hostile, "-o", "out.mod"},
        {MODCOMPOSE_BINARY, "bad.txt", "-o", hostile + "/out.mod"},
        {MAG_BINARY, hostile},
        {MAG_BINARY, "--" + hostile},
        {MAG_BINARY, "--headless", "--keys", hostile},
        {MAG_BINARY, "--headless", "--keys", long_token},
        {MAG_BINARY, "--headless", "--keys", "Esc", "--trace", hostile + "/t"},
        {MODTRACE_BINARY, hostile},
        {MODLEVELS_BINARY, hostile},
        {MODRENDER_BINARY, hostile, "--seconds", "1", "-o", "a.wav"},
    };
    for (const auto& run_of : runs) {
        const auto run = RunProgram(run_of[0], folder,
                                    std::vector<std::string>(run_of.begin() + 1, run_of.end()));
        const std::string said = run.out + run.err;
        SCOPED_TRACE(testing::PrintToString(said.substr(0, 300)));
        EXPECT_NE(run.exit_code, 0);
        EXPECT_EQ(FirstRawByte(said), std::string::npos);
        EXPECT_LT(said.size(), 2'000u) << "a long token cut";
    }
}

}  // namespace
