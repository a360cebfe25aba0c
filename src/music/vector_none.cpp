// Where the processor is not x86-64 (the web build): no vector paths, every frame through the
// plain loops.

#include "music/vector_paths.h"

namespace music {

MixSteady VectorMixSteady()
{
    return nullptr;
}

FilterGroups VectorFilterGroups()
{
    return nullptr;
}

}  // namespace music
