// Preloaded into mag by bench/startup/measure: ends the program as soon as its first frame is
// on the screen, that is when the first present returns (SDL_RenderPresent, or
// SDL_UpdateWindowSurface where the window paints its own surface), so that the time from
// launch to exit is the time from launch to the prompt on the screen. The first present is the
// prompt: the window shows nothing before the reader waits for its first key.

#include <dlfcn.h>
#include <unistd.h>

extern "C" void SDL_RenderPresent(void* renderer)
{
    using Present = void (*)(void*);
    const auto present = reinterpret_cast<Present>(dlsym(RTLD_NEXT, "SDL_RenderPresent"));
    present(renderer);
    _exit(0);
}

extern "C" int SDL_UpdateWindowSurface(void* window)
{
    using Update = int (*)(void*);
    const auto update = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurface"));
    update(window);
    _exit(0);
}

extern "C" int SDL_UpdateWindowSurfaceRects(void* window, const void* rects, int count)
{
    using Update = int (*)(void*, const void*, int);
    const auto update = reinterpret_cast<Update>(dlsym(RTLD_NEXT, "SDL_UpdateWindowSurfaceRects"));
    update(window, rects, count);
    _exit(0);
}
