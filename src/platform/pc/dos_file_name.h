#pragma once

// DOS names have no case: the reader asks for "LANTERN.MOD", and the file may be lantern.mod on
// a file system that keeps case.

#include <string>

namespace platform {

// The entry of the current folder that the DOS name `name` opens: `name` itself where it exists,
// else the one that equals it but for the case of its ASCII letters (the first in byte order,
// where several do), else `name`, which then fails to open as it would have anyway.
std::string DosFileName(const std::string& name);

}  // namespace platform
