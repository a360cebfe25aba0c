// Preloaded into mag by bench/startup/measure: ends the program as soon as its first frame is
// on the screen, that is when the first SDL_RenderPresent returns, so that the time from launch
// to exit is the time from launch to the prompt on the screen. The first present is the prompt:
// the window shows nothing before the reader waits for its first key.

#include <dlfcn.h>
#include <unistd.h>

extern "C" void SDL_RenderPresent(void* renderer)
{
    using Present = void (*)(void*);
    const auto present = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    present(renderer);
    _exit(0);
}
