#include "platform/music/module_player.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/music/engine.h"

namespace music {
namespace {

// The buffer that carries the samples from the file to the card, taken from DOS during the
// load only.
constexpr std::uint32_t kTransferBytes = 65'536;
// No module needs more of a file than its largest header, 256 patterns of 8 channels and 31
// samples of 128 KiB; what lies beyond is never read.
constexpr std::size_t kLargestUsefulFile = 8u << 20;

constexpr std::uint16_t MasterVolumeFor(int channels)
{
    switch (channels) {
        case 6:
            return 48;
        case 8:
            return 32;
        default:
            return 64;
    }
}

// The file's bytes, or nothing when it cannot be opened or read.
std::optional<std::vector<std::uint8_t>> ReadFile(const char* name)
{
    std::FILE* file = std::fopen(name, "rb");
    if (file == nullptr) {
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes;
    std::vector<std::uint8_t> chunk(kTransferBytes);
    while (bytes.size() < kLargestUsefulFile) {
        const std::size_t got = std::fread(chunk.data(), 1, chunk.size(), file);
        bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + static_cast<std::ptrdiff_t>(got));
        if (got < chunk.size()) {
            break;
        }
    }
    const bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        return std::nullopt;
    }
    return bytes;
}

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
    const auto bytes = ReadFile(name);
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
    master_volume_.store(MasterVolumeFor(layout->channels));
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
