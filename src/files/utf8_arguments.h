#pragma once

// Every program here takes its command line in UTF-8, as its paths are. A POSIX system hands
// main() the bytes as typed, which are UTF-8 on any desktop of today; Windows hands it the
// local code page, which cannot hold every name of a file, and keeps the command line's own
// in UTF-16. One file per system.

namespace files {

// Called first by each program's main: leaves `argc` and `argv` as the command line's
// arguments in UTF-8, the program's name first. On Windows they are made anew from the
// system's own command line and live as long as the program.
void TakeUtf8Arguments(int& argc, char**& argv);

}  // namespace files
