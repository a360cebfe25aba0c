#include "platform/music/module_player.h"

#include <algorithm>

#include "platform/music/engine.h"

namespace music {
namespace {

// The buffer that carries the samples from the file to the card, taken from DOS during the
// load only.
constexpr std::uint32_t kTransferBytes = 65'536;
}  // namespace

ModulePlayer::ModulePlayer(platform::DosMemory& memory)
    : memory_(memory), engine_(std::make_unique<Engine>())
{
}

ModulePlayer::~ModulePlayer()
{
    FreeModule();
}

void ModulePlayer::SetBasePort(std::uint16_t port)
{
    // The card in software answers at every port.
    base_port_ = port;
}

void ModulePlayer::InitCard()
{
    engine_->InitCard();
}

void ModulePlayer::ResetSong()
{
    engine_->ResetSong();
}

LoadResult ModulePlayer::LoadModule(const char* name)
{
    const auto bytes = ReadModuleFile(name);
    if (!bytes) {
        FreeModule();
        return LoadResult::kCannotOpen;
    }
    return LoadModuleBytes(*bytes);
}

LoadResult ModulePlayer::LoadModuleBytes(std::span<const std::uint8_t> file)
{
    FreeModule();
    const auto layout = ReadLayout(file);
    if (!layout) {
        return LoadResult::kDamaged;
    }
    const std::uint32_t pattern_bytes =
        static_cast<std::uint32_t>(layout->patterns) * layout->channels * 256;
    if (!memory_.Allocate(pattern_bytes)) {
        return LoadResult::kNoMemory;
    }
    if (!memory_.Allocate(kTransferBytes)) {
        memory_.Free(pattern_bytes);
        return LoadResult::kNoMemory;
    }
    const LoadResult result = engine_->Load(file, *layout);
    memory_.Free(kTransferBytes);
    if (result != LoadResult::kOk) {
        memory_.Free(pattern_bytes);
        return result;
    }
    pattern_bytes_ = pattern_bytes;
    master_volume_.store(LoadedMasterVolume(layout->channels));
    return LoadResult::kOk;
}

void ModulePlayer::StartPlayback()
{
    playing_ = true;
}

void ModulePlayer::StopPlayback()
{
    playing_ = false;
    engine_->InitCard();
}

void ModulePlayer::FreeModule()
{
    engine_->Unload();
    memory_.Free(pattern_bytes_);
    pattern_bytes_ = 0;
}

std::atomic<std::uint16_t>& ModulePlayer::MasterVolume()
{
    return master_volume_;
}

void ModulePlayer::Render(std::span<std::int16_t> interleaved)
{
    if (!playing_) {
        std::fill(interleaved.begin(), interleaved.end(), 0);
        return;
    }
    engine_->Render(interleaved, master_volume_);
}

}  // namespace music
