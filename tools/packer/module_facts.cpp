#include "packer/module_facts.h"

#include <algorithm>
#include <memory>
#include <span>
#include <system_error>
#include <vector>

#include "files/utf8_path.h"
#include "modcompose/compose.h"
#include "music/engine.h"
#include "music/module.h"
#include "packer/cp437.h"
#include "packer/source_file.h"
#include "platform/pc/code_page_437.h"

namespace packer {
namespace {

constexpr std::size_t kTitleBytes = 20;
constexpr double kLongestSeconds = 3600;

std::optional<std::vector<std::uint8_t>> ModuleBytes(const std::filesystem::path& folder,
                                                     Diagnostics& diagnostics)
{
    std::error_code error;
    if (std::filesystem::exists(folder / "LANTERN.MOD", error)) {
        music::ModuleFile file =
            music::ReadModuleFile(files::Utf8Of(folder / "LANTERN.MOD").c_str());
        if (file.result != music::LoadResult::Ok) {
            diagnostics.Error("LANTERN.MOD", 0, 0, "cannot read: " + file.reason);
            return std::nullopt;
        }
        return std::move(file.bytes);
    }
    const auto source = ReadWholeFile(folder / "music/lantern.txt", "music/lantern.txt",
                                      FileKind::Text, diagnostics);
    if (!source) {
        return std::nullopt;
    }
    auto composed = modcompose::Compose(*source);
    if (composed.module.empty()) {
        diagnostics.Error("music/lantern.txt", composed.error.line, composed.error.column,
                          composed.error.message);
        return std::nullopt;
    }
    return std::move(composed.module);
}

}  // namespace

std::optional<ModuleFacts> ReadModuleFacts(const std::filesystem::path& folder,
                                           Diagnostics& diagnostics)
{
    const auto bytes = ModuleBytes(folder, diagnostics);
    if (!bytes) {
        return std::nullopt;
    }
    auto engine = std::make_unique<music::Engine>();
    if (engine->Load(*bytes) != music::LoadResult::Ok) {
        diagnostics.Error("LANTERN.MOD", 0, 0, "the reader cannot load the module");
        return std::nullopt;
    }
    ModuleFacts facts;
    const std::span<const std::uint8_t> title(bytes->data(), std::min(kTitleBytes, bytes->size()));
    facts.name = platform::Utf8Of437(title);
    facts.name.erase(facts.name.find_last_not_of(' ') + 1);
    facts.channels = engine->LoadedModule().channels;
    facts.orders = engine->LoadedModule().song_length;
    facts.bytes = bytes->size();
    // A tick lasts 2.5 / tempo seconds, at the tempo that times it.
    double seconds = 0;
    while (seconds < kLongestSeconds) {
        engine->Step(64);
        if (engine->Song().EndsReached() > 0) {
            facts.seconds = seconds;
            break;
        }
        seconds += 2.5 / engine->Song().TickTempo();
    }
    return facts;
}

}  // namespace packer
