#pragma once

// The screens hand over to each other instead of calling each other: each runs until the user
// leaves it and then names the screen that comes next, and one loop runs that one. So any
// number of visits back and forth needs no stack, and nothing of a visit survives but the
// selection. The program, the preview and the tests all run the screens through RunScreens.

namespace reader {

enum class NextScreen { Menu, Article, End };

// Runs the screens from `first` on, each handing over to the next, until one hands over to
// `stop`: the program runs from the menu until Esc on the menu (End), a test of the viewer from
// the article until it hands back to the menu.
void RunScreens(NextScreen first, NextScreen stop);

}  // namespace reader
