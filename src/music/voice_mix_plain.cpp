// Where the processor is not x86-64 (the web build): no vector path, every frame through MixRun.

#include "music/voice_mix.h"

namespace music {

MixGroups VectorMixGroups()
{
    return nullptr;
}

}  // namespace music
