#pragma once

// Every program here takes its command line in UTF-8, as its paths are. A POSIX system hands
// main() the bytes as typed, which are UTF-8 on any desktop of today; Windows hands it the
// local code page, which cannot hold every name of a file, and keeps the command line's own
// in UTF-16. One file per system.

#if defined(_WIN32)
#include <string>
#include <string_view>
#endif

namespace files {

// Called first by each program's main: leaves `argc` and `argv` as the command line's
// arguments in UTF-8, the program's name first. On Windows they are made anew from the
// system's own command line and live as long as the program.
void TakeUtf8Arguments(int& argc, char**& argv);

#if defined(_WIN32)
// The other way, for a program this one starts: `utf8` as one argument of a command line in
// UTF-16, quoted so that the program splits it off again whole (in quotes what holds a space, a
// tab or a quote; \" for a quote). A byte that is no UTF-8 becomes U+FFFD, as no command line
// of Windows' can hold it.
std::wstring QuotedArgument(std::string_view utf8);
#endif

}  // namespace files
