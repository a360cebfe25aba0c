#pragma once

// The screens hand over to each other instead of calling each other: each runs until the user
// leaves it and then names the screen that comes next, and the program driver runs that one.
// So any number of visits back and forth needs no stack, and nothing of a visit survives but
// the selection.

namespace reader {

enum class NextScreen { Menu, Article };

}  // namespace reader
