// Which file the reader loads as its module, and what it says of one it cannot load.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "music/module_builder.h"
#include "support/run_mag.h"

namespace {

using music_test::SilentModule;
using testing_support::RunMag;
using testing_support::TestFolder;
using testing_support::WriteFile;

const std::string kInitOk = "\n\rInit OK, Loading MOD-File...\r\n";
const std::string kFarewell = "VOR3 - Don't forget to vote !\r\n\n";

TEST(ModuleFile, OpensTheDosNameInAnyCaseTheExactOneFirst)
{
    const std::vector<std::uint8_t> garbage(100, 0xFF);
    struct Case {
        const char* what;
        std::vector<std::pair<const char*, std::vector<std::uint8_t>>> files;
    };
    const Case cases[] = {
        {"lower case", {{"lantern.mod", SilentModule("M.K.", 1)}}},
        {"mixed case", {{"Lantern.Mod", SilentModule("M.K.", 1)}}},
        {"the exact name beside another case",
         {{"LANTERN.MOD", SilentModule("M.K.", 1)}, {"lantern.mod", garbage}}},
    };
    for (const Case& c : cases) {
        const auto folder = TestFolder("module-case");
        for (const auto& [name, bytes] : c.files) {
            WriteFile(folder / name, bytes);
        }
        const auto run = RunMag(folder, {"--headless", "--keys", "4 Esc"});
        EXPECT_EQ(run.exit_code, 0) << c.what << ": " << run.err;
        EXPECT_TRUE(run.out.ends_with(kInitOk + kFarewell)) << c.what;
    }
}

// Something of the name opened, but it is no module file: a load error, not "not found", and
// never a wait (a FIFO with no writer would block an open or a read for ever).
TEST(ModuleFile, WhatIsNoRegularFileIsALoadErrorAtOnce)
{
    struct Case {
        const char* what;
        std::function<void(const std::filesystem::path&)> make;
    };
    const Case cases[] = {
        {"a FIFO", [](const auto& path) { ASSERT_EQ(mkfifo(path.c_str(), 0644), 0); }},
        {"a directory", [](const auto& path) { std::filesystem::create_directory(path); }},
        {"a link to /dev/zero",
         [](const auto& path) { std::filesystem::create_symlink("/dev/zero", path); }},
        {"a FIFO in lower case",
         [](const auto& path) {
             ASSERT_EQ(mkfifo((path.parent_path() / "lantern.mod").c_str(), 0644), 0);
         }},
    };
    for (const Case& c : cases) {
        const auto folder = TestFolder("module-not-regular");
        c.make(folder / "LANTERN.MOD");
        const auto run = RunMag(folder, {"--headless", "--keys", "4"});
        EXPECT_EQ(run.exit_code, 1) << c.what;
        EXPECT_TRUE(run.out.ends_with(kInitOk + "Error Loading MOD-File!\n\r")) << c.what;
    }
}

}  // namespace
