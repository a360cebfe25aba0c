#include "platform/pc/module_player.h"

#include <algorithm>

#include "music/engine.h"
#include "music/module.h"
#include "platform/pc/dos_file_name.h"

namespace platform {
namespace {

// The buffer that carries the samples from the file to the card, taken from DOS during the
// load only.
constexpr std::uint32_t kTransferBytes = 65'536;
}  // namespace

ModulePlayer::ModulePlayer(DosMemory& memory)
    : memory_(memory), engine_(std::make_unique<music::Engine>())
{
}

ModulePlayer::~ModulePlayer()
{
    FreeModule();
}

void ModulePlayer::InitCard()
{
    engine_->InitCard();
}

void ModulePlayer::ResetSong()
{
    engine_->ResetSong();
}

music::LoadResult ModulePlayer::LoadModule(const char* name)
{
    const music::ModuleFile read = music::ReadModuleFile(DosFileName(name).c_str());
    if (read.result != music::LoadResult::Ok) {
        FreeModule();
        return read.result;
    }
    return LoadModuleBytes(read.bytes);
}

music::LoadResult ModulePlayer::LoadModuleBytes(std::span<const std::uint8_t> file)
{
    FreeModule();
    const auto layout = music::ReadLayout(file);
    if (!layout) {
        return music::LoadResult::Damaged;
    }
    const std::uint32_t pattern_bytes =
        static_cast<std::uint32_t>(layout->patterns) * layout->channels * 256;
    if (!memory_.Allocate(pattern_bytes)) {
        return music::LoadResult::NoMemory;
    }
    if (!memory_.Allocate(kTransferBytes)) {
        memory_.Free(pattern_bytes);
        return music::LoadResult::NoMemory;
    }
    const music::LoadResult result = engine_->Load(file, *layout);
    memory_.Free(kTransferBytes);
    if (result != music::LoadResult::Ok) {
        memory_.Free(pattern_bytes);
        return result;
    }
    pattern_bytes_ = pattern_bytes;
    master_volume_.store(music::LoadedMasterVolume(layout->channels));
    return music::LoadResult::Ok;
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

}  // namespace platform
