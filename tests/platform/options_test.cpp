#include <gtest/gtest.h>

#include "platform/host/options.h"

namespace {

using platform::ParseCommandLine;

const platform::Program kProgram = {.title = "Tideline 9: Spring",
                                    .about = "issue 9 of the disk magazine Tideline"};

TEST(CommandLine, ReadsTheOptionsOfBothBackends)
{
    const auto line =
        ParseCommandLine({"--headless", "--keys", "4 Esc", "--trace=t.jsonl", "--shot", "12:a.png",
                          "--shot", "exit:b.png", "--audio-out", "m.wav", "--nosound"},
                         kProgram);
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
    EXPECT_EQ(options->title, "Tideline 9: Spring") << "the window's title is the program's";

    const auto window =
        ParseCommandLine({"--fullscreen", "--scale", "3", "--integer-scale"}, kProgram);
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
        {"--headless", "--trace", "a", "--trace=b"},
        {"--scale", "2", "--scale", "3"},
    };
    for (const auto& arguments : refused) {
        const auto line = ParseCommandLine(arguments, kProgram);
        const auto* refusal = std::get_if<platform::Refusal>(&line);
        ASSERT_TRUE(refusal) << arguments[0];
        EXPECT_EQ(refusal->message.find('\n'), std::string::npos);
    }
}

// Whatever else stands on the line, even an option that is refused.
TEST(CommandLine, AnswersHelpAndVersion)
{
    const auto help = ParseCommandLine({"--headless", "--help", "--bogus"}, kProgram);
    const auto* help_text = std::get_if<platform::PrintAndExit>(&help);
    ASSERT_TRUE(help_text);
    EXPECT_TRUE(help_text->text.starts_with(
        "Usage: mag [OPTION]...\nRead issue 9 of the disk magazine Tideline, with its music."))
        << help_text->text;
    for (const char* option :
         {"--fullscreen", "--scale N", "--nosound", "--headless", "--keys \"TOKENS\"",
          "--trace FILE", "--shot N:FILE", "--audio-out FILE", "--help", "--version"}) {
        EXPECT_NE(help_text->text.find(std::string("      ") + option), std::string::npos)
            << "the help lists " << option;
    }
    EXPECT_NE(help_text->text.find("Exit status: 0 "), std::string::npos);

    const auto version = ParseCommandLine({"--headless", "--version", "--bogus"}, kProgram);
    const auto* version_text = std::get_if<platform::PrintAndExit>(&version);
    ASSERT_TRUE(version_text);
    EXPECT_TRUE(version_text->text.starts_with("mag " MAG_VERSION "\n")) << version_text->text;
}

}  // namespace
