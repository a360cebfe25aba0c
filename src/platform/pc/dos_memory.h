#pragma once

// Conventional memory as DOS hands it out. The reader's program block first holds all of it;
// start-up shrinks the block to what the program keeps, and the module player's allocations
// come out of what that frees. An allocation that does not fit fails, as it would under DOS.
// Only the budget is kept here: the bytes themselves live wherever their owner puts them.

#include <cstdint>

namespace platform {

class DosMemory {
public:
    static constexpr std::uint32_t kConventionalBytes = 614'400;

    explicit DosMemory(std::uint32_t total_bytes = kConventionalBytes);

    // Resizes the program's block to `bytes`; false, and nothing changed, if that does not fit
    // beside what is allocated.
    bool ResizeProgramBlock(std::uint32_t bytes);
    // Takes `bytes` from the free memory; false, and nothing taken, if they are not there.
    bool Allocate(std::uint32_t bytes);
    // Gives back `bytes` taken by Allocate.
    void Free(std::uint32_t bytes);

    std::uint32_t FreeBytes() const { return total_bytes_ - program_bytes_ - allocated_bytes_; }

private:
    std::uint32_t total_bytes_ = kConventionalBytes;
    std::uint32_t program_bytes_ = kConventionalBytes;
    std::uint32_t allocated_bytes_ = 0;
};

}  // namespace platform
