#pragma once

// Reads the composer's text source into a Song. The notation is described at the top of
// issue/music/lantern.txt; in short:
//
//   title "name"                         the module's name, at most 20 characters
//   instrument 0A "name" KIND key=value  a sample slot 01 to 1F, its parameters on the same
//       key=value ...                    line or on the indented lines below it
//   track NAME [length=N]                one channel's rows, indented below it as
//       RR NOTE II EFF                   row (decimal), note, instrument (hex), effect (hex);
//                                        a track shorter than 64 rows repeats to fill them
//   track NAME = A + B ... [transpose=N] [delay=N] [instrument=II]
//       RR NOTE II EFF                   tracks joined and moved; rows below replace theirs
//   pattern NAME T1 T2 ... T8            the tracks of the eight channels, "-" for silence
//   order NAME ... loop NAME ...         the order list; it goes on at "loop" after the end;
//                                        further order lines carry the same list on
//
// A "#" at the start of a word starts a comment. Everything is defined before it is used.

#include <optional>
#include <string>
#include <string_view>

#include "modcompose/song.h"

namespace modcompose {

struct SourceError {
    int line = 0;
    int column = 0;  // of the word the message is about, counted in bytes from 1; 0 for the line
    std::string message;
};

struct ParseResult {
    std::optional<Song> song;
    SourceError error;  // when there is no song
};

ParseResult ParseSource(std::string_view text);

}  // namespace modcompose
