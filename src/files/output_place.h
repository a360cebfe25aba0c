#pragma once

// Where an output would land, against the inputs of the same run: a tool must never write over
// a file it reads, nor into the folder it reads (a stray file there changes the next run). Links
// are resolved and hard links compared by the file they name, so that no spelling of the same
// place gets past. Streams (/dev/null, a pipe) are no place: two outputs may both be /dev/null.

#include <optional>
#include <span>
#include <string>

namespace files {

struct Inputs {
    std::span<const std::string> files = {};    // read by the run
    std::span<const std::string> folders = {};  // read by the run, with all they hold
};

// Whether `path`, its links resolved as far as it exists, is `folder` or lies inside it.
bool LiesInside(const std::string& path, const std::string& folder);

// Why `output` may not be written, as "OUTPUT is the input FILE" or "OUTPUT lies inside the
// input folder FOLDER"; nothing when it lands on none of `inputs`.
std::optional<std::string> OutputOverInput(const std::string& output, const Inputs& inputs);

}  // namespace files
