#pragma once

// What tests of ModulePlayer share: the conventional memory the reader leaves the player.

#include "platform/pc/dos_memory.h"

namespace music_test {

// 614,400 bytes, of which the program keeps 288,000: 326,400 free for the player.
inline platform::DosMemory ReaderMemory()
{
    platform::DosMemory memory;
    memory.ResizeProgramBlock(288'000);
    return memory;
}

}  // namespace music_test
