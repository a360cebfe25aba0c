#pragma once

// The window backend: the screen in a window (or fullscreen), keys from the keyboard, the music
// through the sound device. MakeWindowBackend makes it; it fails when no window can be opened.

#include "platform/host/window_backend.h"
