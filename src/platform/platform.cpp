#include "platform/platform.h"

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dos_memory.h"
#include "platform/headless/headless_backend.h"
#include "platform/module_player.h"
#include "platform/options.h"
#include "platform/window_backend.h"

namespace platform {
namespace {

// The machine: one of each, for the whole run.
struct Machine {
    Console console;
    Display display;
    KeyBuffer keys;
    DosMemory memory;
    ModulePlayer player{memory};
    std::unique_ptr<Backend> backend;
    bool module_loaded = false;
    bool playing = false;
};

Machine& TheMachine()
{
    static Machine machine;
    return machine;
}

// Ends the run at once and cleanly: stops the music, frees the module, lets the backend finish
// and exits with `exit_code`.
[[noreturn]] void Quit(int exit_code)
{
    Machine& machine = TheMachine();
    if (machine.playing) {
        StopPlayback();
    }
    if (machine.module_loaded) {
        FreeModule();
    }
    std::fflush(stdout);
    machine.backend->Finish(machine.display, exit_code);
    machine.backend.reset();
    std::exit(exit_code);
}

}  // namespace

std::optional<int> StartPlatform(int argc, char** argv)
{
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    const CommandLine command_line = ParseCommandLine(arguments);
    if (const auto* print = std::get_if<PrintAndExit>(&command_line)) {
        std::fputs(print->text.c_str(), stdout);
        return 0;
    }
    if (const auto* refusal = std::get_if<Refusal>(&command_line)) {
        std::fprintf(stderr, "%s\n", refusal->message.c_str());
        return 2;
    }
    const auto& options = std::get<Options>(command_line);
    std::string error;
    const std::atomic<std::uint16_t>& volume = TheMachine().player.MasterVolume();
    auto backend = options.headless ? MakeHeadlessBackend(options, volume, error)
                                    : MakeWindowBackend(options, volume, error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return options.headless ? 2 : 1;
    }
    InstallBackend(std::move(backend));
    return std::nullopt;
}

void InstallBackend(std::unique_ptr<Backend> backend)
{
    Machine& machine = TheMachine();
    machine.display.console = &machine.console;
    machine.display.dac = DefaultDac();
    machine.backend = std::move(backend);
}

void SetVideoMode(VideoMode mode, VideoMemory* memory)
{
    Display& display = TheMachine().display;
    display.mode = mode;
    display.dac = DefaultDac();
    if (mode == VideoMode::Graphics) {
        for (auto& plane : memory->planes) {
            plane.fill(0);
        }
        ++memory->writes;
        display.memory = memory;
    } else {
        TheMachine().console.Clear();
    }
}

void WriteDac(std::uint8_t first, std::span<const DacColour> colours)
{
    auto& dac = TheMachine().display.dac;
    std::uint8_t index = first;
    for (const DacColour& colour : colours) {
        dac[index++] = colour;  // the DAC's index wraps at 256, as a byte does
    }
}

void WaitRetrace()
{
    Machine& machine = TheMachine();
    if (const std::optional<int> end = machine.backend->WaitFrame(machine.display, machine.keys)) {
        Quit(*end);
    }
}

std::uint8_t WaitKey()
{
    Machine& machine = TheMachine();
    while (machine.keys.Empty()) {
        if (const std::optional<int> end =
                machine.backend->WaitForKeys(machine.display, machine.keys)) {
            Quit(*end);
        }
    }
    const std::uint8_t key = *machine.keys.Pop();
    machine.backend->KeyRead(key);
    return key;
}

void Print(std::string_view text)
{
    TheMachine().console.Write(text);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

bool ResizeProgramBlock(std::uint32_t bytes)
{
    return TheMachine().memory.ResizeProgramBlock(bytes);
}

void ExitProgram(int code)
{
    Quit(code);
}

void SetConsoleFont(std::span<const std::uint8_t, 4096> font)
{
    TheMachine().display.font = font;
}

void SetBasePort(std::uint16_t port)
{
    // The card in software answers at every port, so there is nothing to remember.
    static_cast<void>(port);
}

void InitCard()
{
    TheMachine().player.InitCard();
}

void ResetSong()
{
    TheMachine().player.ResetSong();
}

int LoadModule(const char* name)
{
    Machine& machine = TheMachine();
    const music::LoadResult result = machine.player.LoadModule(name);
    machine.module_loaded = result == music::LoadResult::Ok;
    return static_cast<int>(result);
}

void StartPlayback()
{
    Machine& machine = TheMachine();
    machine.player.StartPlayback();
    machine.backend->StartSound(machine.player);
    machine.playing = true;
}

void StopPlayback()
{
    Machine& machine = TheMachine();
    machine.backend->StopSound();
    machine.player.StopPlayback();
    machine.playing = false;
}

void FreeModule()
{
    Machine& machine = TheMachine();
    machine.player.FreeModule();
    machine.module_loaded = false;
}

std::atomic<std::uint16_t>& MasterVolume()
{
    return TheMachine().player.MasterVolume();
}

}  // namespace platform
