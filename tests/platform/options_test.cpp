#include <gtest/gtest.h>

#include "platform/options.h"

namespace {

using platform::ParseCommandLine;

TEST(CommandLine, ReadsTheOptionsOfBothBackends)
{
    const auto line =
        ParseCommandLine({"--headless", "--keys", "4 Esc", "--trace=t.jsonl", "--shot", "12:a.png",
                          "--shot", "exit:b.png", "--audio-out", "m.wav", "--nosound"});
    const auto* options = std::get_if<platform::Options>(&line);
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->headless);
    EXPECT_EQ(options->keys, "4 Esc");
    EXPECT_EQ(options->trace_path, "t.jsonl");
    ASSERT_EQ(options->shots.size(), 2u);
    EXPECT_EQ(options->shots[0].frame, 12);
    EXPECT_EQ(options->shots[0].path, "a.png");
    EXPECT_FALSE(options->shots[1].frame);
    EXPECT_EQ(options->audio_out_path, "m.wav");

    const auto window = ParseCommandLine({"--fullscreen", "--scale", "3", "--integer-scale"});
    ASSERT_TRUE(std::holds_alternative<platform::Options>(window));
    EXPECT_EQ(std::get<platform::Options>(window).scale, 3);
    EXPECT_TRUE(std::get<platform::Options>(window).integer_scale);
}

TEST(CommandLine, RefusesWhatItDoesNotKnowInOneLine)
{
    const std::vector<std::vector<std::string>> refused = {
        {"--bogus"},
        {"--scale", "0"},
        {"--scale", "x"},
        {"--scale"},
        {"--headless", "--shot", "0:a.png"},
        {"--headless", "--shot", "a.png"},
        {"--headless", "--trace"},
        {"--keys", "Esc"},
        {"--headless=yes"},
        {"file.mod"},
    };
    for (const auto& arguments : refused) {
        const auto line = ParseCommandLine(arguments);
        const auto* refusal = std::get_if<platform::Refusal>(&line);
        ASSERT_TRUE(refusal) << arguments[0];
        EXPECT_EQ(refusal->message.find('\n'), std::string::npos);
    }
}

TEST(CommandLine, AnswersHelpAndVersion)
{
    for (const char* option : {"--help", "--version"}) {
        const auto line = ParseCommandLine({"--headless", option, "--bogus"});
        ASSERT_TRUE(std::holds_alternative<platform::PrintAndExit>(line)) << option;
    }
}

}  // namespace
