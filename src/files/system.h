#pragma once

// The few calls of the operating system that files are read and written through, each behind
// a small function with one file per system: system_posix.cpp and system_windows.cpp, the
// build's choice. Paths are UTF-8 on every system (Windows' own are UTF-16, converted here);
// files are always opened in binary. A failure is the C library's errno value.

#include <cstdint>
#include <cstdio>
#include <string>

namespace files {

enum class Kind {
    Missing,    // nothing stands there
    Regular,    // a file
    Directory,  // a folder
    Stream,     // a terminal, a pipe, a socket or a device: written in place, never renamed over
    Link,       // a symbolic link (only from StandingAt, which does not follow it)
    Other,
};

struct Standing {
    Kind kind = Kind::Missing;
    unsigned permissions = 0;  // the POSIX permission bits; 0666 where the system has none
    std::uint64_t size_bytes = 0;
    int error_number = 0;  // why it could not be looked at; 0 for a Kind
};

// What stands at `path`, a link not followed.
Standing StandingAt(const std::string& path);
// What `path` leads to, links followed.
Standing LedToBy(const std::string& path);
// Whether the user may write the file at `path`: 0, or the errno value that says why not.
int WriteRefusal(const std::string& path);

// Opens the file for reading without blocking (a FIFO without a writer would wait for ever);
// a descriptor, or -1 with errno set.
int OpenForReading(const std::string& path);
// What the open descriptor `fd` is, and how long.
Standing StandingOf(int fd);
// Reads up to `bytes` into `into`: the count, 0 at the end, or -1 with errno set.
long ReadSome(int fd, void* into, std::size_t bytes);
void CloseDescriptor(int fd);

// Opens a stream (a terminal, pipe or device) for writing in place; a FIFO without a reader is
// refused at once (ENXIO) instead of waiting. Nullptr with errno set on failure.
std::FILE* OpenStreamForWriting(const std::string& path);
// Opens a copy of this process's descriptor `fd` for writing at its offset. Nullptr with errno
// set on failure.
std::FILE* OpenCopyOfDescriptor(int fd);
// Creates a new file at `path` for writing, failing with EEXIST where anything stands there,
// even a link.
std::FILE* CreateNewFile(const std::string& path);
// Gives the open file `permissions` where the system keeps them: 0, or the errno value.
int SetPermissions(std::FILE* file, unsigned permissions);
// Puts what was written of `file` on the disk: 0, or the errno value.
int SyncToDisk(std::FILE* file);
// Whether writes can go back to an earlier offset of `file` (a pipe's cannot).
bool Seekable(std::FILE* file);
// Puts the file `from` at `to` in one step, replacing what was there: 0, or the errno value.
int ReplaceWith(const std::string& from, const std::string& to);
// Removes the file at `path` (never a folder).
void RemoveFile(const std::string& path);

}  // namespace files
