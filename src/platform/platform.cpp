#include "platform/platform.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/host/backend.h"
#include "platform/host/console_streams.h"
#include "platform/host/options.h"
#include "platform/host/window_backend.h"
#include "platform/install_backend.h"
#include "platform/pc/dos_memory.h"
#include "platform/pc/module_player.h"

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
    // The first failure to write standard output, as errno gave it; 0 while none has.
    int stdout_error = 0;
    bool module_loaded = false;
    bool playing = false;
};

Machine& TheMachine()
{
    static Machine machine;
    return machine;
}

// The backend that PostIssueChanged wakes, which another thread reads: set once the backend is
// installed, and cleared before it goes at the run's end.
std::atomic<Backend*>& WakeTarget()
{
    static std::atomic<Backend*> target{nullptr};
    return target;
}

constexpr int kCannotWrite = 4;

// Flushes standard output: false, once said on standard error, when it or an earlier write to
// it failed. errno is that of the write just made, if it failed, when the flush has none.
bool StandardOutputWritten(int& stdout_error)
{
    const int write_error = errno;
    errno = 0;
    if ((std::fflush(stdout) != 0 || std::ferror(stdout) != 0) && stdout_error == 0) {
        stdout_error = errno != 0 ? errno : (write_error != 0 ? write_error : EIO);
        std::fprintf(stderr, "mag: cannot write standard output: %s\n",
                     std::strerror(stdout_error));
    }
    return stdout_error == 0;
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
    errno = 0;
    const bool printed = StandardOutputWritten(machine.stdout_error);
    machine.backend->Finish(machine.display, exit_code);
    const bool written = machine.backend->OutputsWritten();
    WakeTarget() = nullptr;
    machine.backend.reset();
    std::exit(printed && written ? exit_code : kCannotWrite);
}

}  // namespace

std::optional<int> StartPlatform(int argc, char** argv, const ProgramName& name)
{
    PrepareStandardStreams();
    const CommandLine command_line =
        ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc),
                         {.title = std::string(name.title), .about = std::string(name.about)});
    if (const auto* print = std::get_if<PrintAndExit>(&command_line)) {
        errno = 0;
        std::fputs(print->text.c_str(), stdout);
        int stdout_error = 0;
        return StandardOutputWritten(stdout_error) ? 0 : kCannotWrite;
    }
    if (const auto* refusal = std::get_if<Refusal>(&command_line)) {
        std::fprintf(stderr, "%s\n", refusal->message.c_str());
        return 2;
    }
    const auto& options = std::get<Options>(command_line);
    std::string error;
    // No window is a start-up failure; the headless backend says which code its refusal is.
    int refused_code = 1;
    const std::atomic<std::uint16_t>& volume = TheMachine().player.MasterVolume();
    auto backend = options.headless ? MakeHeadlessBackend(options, volume, error, refused_code)
                                    : MakeWindowBackend(options, volume, error);
    if (!backend) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return refused_code;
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
    WakeTarget() = machine.backend.get();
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

void DescribeScreen(const ScreenDescription& description)
{
    TheMachine().backend->DescribeScreen(description);
}

namespace {

std::atomic<bool>& IssueChanged()
{
    static std::atomic<bool> changed{false};
    return changed;
}

}  // namespace

void PostIssueChanged()
{
    IssueChanged() = true;
    if (Backend* backend = WakeTarget().load()) {
        backend->Wake();
    }
}

std::uint8_t WaitKey()
{
    Machine& machine = TheMachine();
    while (machine.keys.Empty()) {
        if (IssueChanged().exchange(false)) {
            return kIssueChanged;
        }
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
    Machine& machine = TheMachine();
    machine.console.Write(text);
    errno = 0;
    std::fwrite(text.data(), 1, text.size(), stdout);
    // A failure is said once, here, and ends the run with code 4 when it ends.
    static_cast<void>(StandardOutputWritten(machine.stdout_error));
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
    // The card in software answers at every port: no access needs it.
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

void AwaitFile(const char* name)
{
    Machine& machine = TheMachine();
    machine.backend->AwaitFile(machine.display, machine.keys, name);
}

int LoadModule(const char* name)
{
    AwaitFile(name);
    Machine& machine = TheMachine();
    const music::LoadResult result = machine.player.LoadModule(name);
    machine.module_loaded = result == music::LoadResult::Ok;
    return static_cast<int>(result);
}

int LoadModuleBytes(std::span<const std::uint8_t> module)
{
    Machine& machine = TheMachine();
    const music::LoadResult result = machine.player.LoadModuleBytes(module);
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
