#pragma once

// How mag-pack hands a command over to mag-preview, which lives beside it. One file per system.

#include <filesystem>

namespace packer {

// The folder that holds the running program's own file.
std::filesystem::path OwnFolder();

// Runs `program` with `argv` in this one's place, ending this process with its exit code.
// Returns only when it cannot be started, with errno set.
void RunInPlace(const std::filesystem::path& program, char** argv);

}  // namespace packer
