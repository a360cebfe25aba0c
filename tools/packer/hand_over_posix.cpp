#include "packer/hand_over.h"

#include <unistd.h>

#include <system_error>

namespace packer {

std::filesystem::path OwnFolder()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

void RunInPlace(const std::filesystem::path& program, char** argv)
{
    execv(program.c_str(), argv);
}

}  // namespace packer
