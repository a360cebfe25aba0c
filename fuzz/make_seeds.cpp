// Writes the fuzzer's seed modules into the folder given: small modules of every signature, the
// tests' way, with notes, samples and effects for the mutations to work on.

#include <cstdio>
#include <string>
#include <vector>

#include "music/module_builder.h"

namespace {

using music_test::CellSpec;
using music_test::ModuleBuilder;
using music_test::SampleSpec;

// Writes a grid of small modules, one for each pairing of a signature with a starting effect. Seed
// describes two samples and sixteen rows of cells to a ModuleBuilder and returns the finished
// bytes; main names and stores them, stopping at the first file it cannot write. Six signatures
// and four starts (0, 4, 8, 12) give seed-0.mod to seed-23.mod.
std::vector<std::uint8_t> Seed(const std::string& signature, int effects_from)
{
    SampleSpec looped;
    looped.data = music_test::Square(256, 32);
    looped.loop_start_words = 16;
    looped.loop_length_words = 64;
    SampleSpec once;
    once.data = music_test::Constant(96, 40);
    once.finetune = -3;
    ModuleBuilder builder(signature);
    builder.Sample(1, looped).Sample(2, once).Orders({0, 1, 0}).Restart(1);
    for (int row = 0; row < 16; ++row) {
        // Sixteen rows meet each effect number once; the start only shifts which row gets which.
        // From 12, row 5 gets 17 % 16 = 1.
        const int effect = (effects_from + row) % 16;
        // Row 5 passes 428 - 5 = 423 and 0x55; every third row from row 0 passes 0 instead of the
        // 428 - row value.
        builder.Cell(CellSpec{row % 2, row, row % builder.Channels(), row % 3 == 0 ? 0 : 428 - row,
                              1 + row % 2, effect, 0x11 * (row % 7)});
    }
    return builder.Bytes();
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: make_fuzz_seeds FOLDER\n", stderr);
        return 2;
    }
    const char* signatures[] = {"M.K.", "FLT4", "6CHN", "8CHN", "OCTA", ""};
    int count = 0;
    for (const char* signature : signatures) {
        for (int effects_from = 0; effects_from < 16; effects_from += 4) {
            const std::vector<std::uint8_t> bytes = Seed(signature, effects_from);
            const std::string name =
                std::string(argv[1]) + "/seed-" + std::to_string(count++) + ".mod";
            // fopen makes no folders, so the one given must exist already.
            std::FILE* out = std::fopen(name.c_str(), "wb");
            if (out == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), out) != bytes.size()) {
                std::fprintf(stderr, "make_fuzz_seeds: cannot write %s\n", name.c_str());
                return 1;
            }
            std::fclose(out);
        }
    }
    return 0;
}
