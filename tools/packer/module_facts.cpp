#include "packer/module_facts.h"

#include <algorithm>
#include <memory>
#include <span>

#include "music/engine.h"
#include "music/module.h"
#include "platform/pc/code_page_437.h"

namespace packer {
namespace {

constexpr std::size_t kTitleBytes = 20;
constexpr double kLongestSeconds = 3600;

}  // namespace

std::optional<ModuleFacts> FactsOfModule(std::span<const std::uint8_t> bytes)
{
    auto engine = std::make_unique<music::Engine>();
    if (engine->Load(bytes) != music::LoadResult::Ok) {
        return std::nullopt;
    }
    ModuleFacts facts;
    const std::span<const std::uint8_t> title(bytes.data(), std::min(kTitleBytes, bytes.size()));
    facts.name = platform::Utf8Of437(title);
    facts.name.erase(facts.name.find_last_not_of(' ') + 1);
    facts.channels = engine->LoadedModule().channels;
    facts.orders = engine->LoadedModule().song_length;
    facts.bytes = bytes.size();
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
