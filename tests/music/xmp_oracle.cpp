#include "music/xmp_oracle.h"

#include <xmp.h>

#include "music/output_rate.h"

namespace music_test {

std::unique_ptr<XmpOracle> XmpOracle::Open(std::span<const std::uint8_t> file, XmpMode mode)
{
    xmp_context context = xmp_create_context();
    if (xmp_load_module_from_memory(context, file.data(), static_cast<long>(file.size())) != 0) {
        xmp_free_context(context);
        return nullptr;
    }
    // Mixing at the player's rate puts the ends of samples at the same frames as ours.
    xmp_start_player(context, music::kOutputHz, XMP_FORMAT_MONO);
    if (mode == XmpMode::ProTracker) {
        xmp_set_player(context, XMP_PLAYER_MODE, XMP_MODE_PROTRACKER);
    }
    // ProTracker adds a 9xx offset to the sample's start once more after the note.
    xmp_set_player(context, XMP_PLAYER_FLAGS, XMP_FLAGS_FX9BUG);
    return std::unique_ptr<XmpOracle>(new XmpOracle(context));
}

XmpOracle::XmpOracle(char* context) : context_(context) {}

XmpOracle::~XmpOracle()
{
    xmp_end_player(context_);
    xmp_release_module(context_);
    xmp_free_context(context_);
}

std::optional<OracleTick> XmpOracle::Next()
{
    if (xmp_play_frame(context_) != 0) {
        return std::nullopt;
    }
    xmp_frame_info info;
    xmp_get_frame_info(context_, &info);
    OracleTick tick;
    tick.position = info.pos;
    tick.row = info.row;
    tick.frame = info.frame;
    tick.speed = info.speed;
    tick.tempo = info.bpm;
    tick.loop_count = info.loop_count;
    for (std::size_t index = 0; index < tick.channel.size(); ++index) {
        // libxmp counts periods in 1/4096.
        tick.channel[index].period = info.channel_info[index].period / 4096.0;
        tick.channel[index].volume = info.channel_info[index].volume;
    }
    return tick;
}

}  // namespace music_test
