#include "platform/pc/dos_memory.h"

namespace platform {

DosMemory::DosMemory(std::uint32_t total_bytes)
    : total_bytes_(total_bytes), program_bytes_(total_bytes)
{
}

bool DosMemory::ResizeProgramBlock(std::uint32_t bytes)
{
    if (bytes > total_bytes_ - allocated_bytes_) {
        return false;
    }
    program_bytes_ = bytes;
    return true;
}

bool DosMemory::Allocate(std::uint32_t bytes)
{
    if (bytes > FreeBytes()) {
        return false;
    }
    allocated_bytes_ += bytes;
    return true;
}

void DosMemory::Free(std::uint32_t bytes)
{
    allocated_bytes_ -= bytes <= allocated_bytes_ ? bytes : allocated_bytes_;
}

}  // namespace platform
