#include "platform/pc/dos_file_name.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/run_mag.h"

namespace {

namespace fs = std::filesystem;

// Runs in a folder of its own, holding `files`, and goes back where it was.
class InFolder {
public:
    InFolder(const std::string& name, const std::vector<std::string>& files)
        : before_(fs::current_path()), folder_(testing_support::TestFolder(name))
    {
        for (const std::string& file : files) {
            std::ofstream(folder_ / file) << file;
        }
        fs::current_path(folder_);
    }
    ~InFolder() { fs::current_path(before_); }
    InFolder(const InFolder&) = delete;
    InFolder& operator=(const InFolder&) = delete;

private:
    fs::path before_;
    fs::path folder_;
};

TEST(DosFileName, OpensTheExactNameElseTheFirstInByteOrderThatDiffersOnlyByCase)
{
    struct Case {
        const char* what;
        std::vector<std::string> files;
        const char* expected;
    };
    // The files are made out of byte order, so that neither the order of making nor a
    // folder's own order can pass for the rule.
    const Case cases[] = {
        {"the exact name", {"lantern.mod", "LANTERN.MOD", "Lantern.Mod"}, "LANTERN.MOD"},
        {"one other case", {"lantern.mod"}, "lantern.mod"},
        {"the first of several",
         {"lantern.mod", "Lantern.mod", "LANTERN.mod", "lANTERN.MOD"},
         "LANTERN.mod"},
        {"no letters to change", {"LANTERN.MO"}, "LANTERN.MOD"},
        {"none at all", {}, "LANTERN.MOD"},
    };
    for (const Case& c : cases) {
        const InFolder folder(std::string("dos-name-") + std::to_string(&c - cases), c.files);
        EXPECT_EQ(platform::DosFileName("LANTERN.MOD"), c.expected) << c.what;
    }
}

}  // namespace
