#pragma once

namespace reader {

// Esc on the menu: the menu dissolves into the veil, the end picture fades in, the music fades
// out three frames per unit of its volume, the picture fades to black, the text mode returns,
// the music stops and its memory goes back, and the farewell line ends the program with exit
// code 0. Nothing may show the menu or an article afterwards: the fades use up the menu's, the
// veil's and the end picture's palettes.
[[noreturn]] void EndSequence();

}  // namespace reader
