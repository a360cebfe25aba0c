#pragma once

#include <cstdint>

namespace music {

// What loading a module comes to. 1 and 3 are the codes the reader tells apart; the others all
// mean a file that cannot be played.
enum class LoadResult : int {
    Ok = 0,
    CannotOpen = 1,
    // The name opened something that is not a regular file, or a read failed after the open.
    CannotRead = 2,
    NoMemory = 3,
    Damaged = 4,
    CardFull = 5,
};

}  // namespace music
