#include "files/utf8_arguments.h"

namespace files {

// The bytes as typed are the arguments.
void TakeUtf8Arguments(int& argc, char**& argv)
{
    static_cast<void>(argc);
    static_cast<void>(argv);
}

}  // namespace files
