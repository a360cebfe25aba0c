// modtrace FILE [--ticks N]: the replay of a module, one line per tick, as the player works it
// out; what anyone compares against another player's trace.
//
// After the lines that begin with "#", each line is
//   TICK POS PAT ROW FRM SPD BPM | PERIOD INS VOL | ...   (one "|" group per channel)
// PERIOD is what the voice plays, in Amiga periods (0 when silent; a 6- or 8-channel module's
// notes beyond ProTracker's table as written); INS the channel's sample
// number, or "--"; VOL its volume 0 to 64, after tremolo and before the master volume. FRM is
// the tick within the row and counts on while a pattern delay repeats the row.
// Without --ticks the trace ends with the last row of the order list, or after 20 minutes of
// music for songs that never reach it.

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "files/shown_text.h"
#include "files/utf8_arguments.h"
#include "module_tool/named_module.h"
#include "module_tool/tool_arguments.h"
#include "music/engine.h"

namespace {

constexpr double kLongestSongSeconds = 20 * 60;

int Usage()
{
    std::fputs("usage: modtrace FILE [--ticks N]\n", stderr);
    return 2;
}

// The rules the module plays by, as the trace's header names them.
const char* RulesOf(music::Tracker tracker)
{
    switch (tracker) {
        case music::Tracker::UltimateSoundtracker:
            return "Ultimate Soundtracker's effects 1 and 2 played as ProTracker's 0, 1 and 2";
        case music::Tracker::MultiChannel:
            return "notes beyond C-1 and B-3 played as written";
        default:
            return "ProTracker 2's rules";
    }
}

void PrintTick(const music::TickView& view)
{
    std::printf("%ld %d %d %d %d %d %d", view.tick, view.position, view.pattern, view.row,
                view.frame, view.speed, view.tempo);
    for (int index = 0; index < view.channels; ++index) {
        const music::ChannelView& channel = view.channel[index];
        if (channel.sample == 0) {
            std::printf(" | %d -- %d", channel.period, channel.volume);
        } else {
            std::printf(" | %d %02d %d", channel.period, channel.sample, channel.volume);
        }
    }
    std::putchar('\n');
}

// The whole of `text` is a count in decimal digits: nothing empty, no sign, no blanks.
bool ReadCount(const char* text, long& count)
{
    const std::size_t digits = std::strspn(text, "0123456789");
    if (digits == 0 || text[digits] != '\0' || digits > 18) {
        return false;
    }
    count = std::strtol(text, nullptr, 10);
    return true;
}

// Standard output took every line: otherwise says why, with `first_error` (the errno of the
// write that failed first, 0 when none was seen failing), and gives the exit code for it.
int OutputStatus(int first_error)
{
    errno = 0;
    if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0) {
        return 0;
    }
    const int error = first_error != 0 ? first_error : (errno != 0 ? errno : EIO);
    std::fprintf(stderr, "modtrace: cannot write standard output: %s\n", std::strerror(error));
    constexpr int kCannotWrite = 4;
    return kCannotWrite;
}

}  // namespace

int main(int argc, char** argv)
{
    files::TakeUtf8Arguments(argc, argv);
    long ticks = -1;
    const module_tool::ToolOption options[] = {
        {"--ticks", [&](const char* value) { return ReadCount(value, ticks); }},
    };
    const std::optional<const char*> given = module_tool::ReadToolArguments(argc, argv, options);
    if (!given) {
        return Usage();
    }
    const char* name = *given;
    music::Engine engine;
    if (!module_tool::LoadNamedModule("modtrace", name, engine)) {
        return 1;
    }
    const music::Module& module = engine.LoadedModule();
    std::printf("# %s: %d channels, %d samples, song length %d, restart byte %d, %s\n",
                files::Shown(name).c_str(), module.channels, module.sample_count,
                module.song_length, module.restart, RulesOf(module.tracker));
    std::printf("# TICK POS PAT ROW FRM SPD BPM | PERIOD INS VOL (per channel)\n");
    const std::uint16_t master = music::LoadedMasterVolume(module.channels);
    int first_error = std::ferror(stdout) != 0 ? errno : 0;
    double seconds = 0;
    for (long tick = 0; ticks < 0 || tick < ticks; ++tick) {
        engine.Step(master);
        if (ticks < 0 && (engine.Song().EndsReached() > 0 || seconds >= kLongestSongSeconds)) {
            break;
        }
        seconds += 2.5 / engine.Song().TickTempo();
        errno = 0;
        PrintTick(engine.Song().View());
        if (std::ferror(stdout) != 0) {
            first_error = errno;
            break;
        }
    }
    return OutputStatus(first_error);
}
