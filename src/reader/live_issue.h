#pragma once

// A live preview (mag --issue DIR --watch): when the platform says that the issue's files
// changed, the screen that is shown reads the issue again and draws itself anew in the same
// place; an issue that does not read leaves the last good one in use and says why on the top
// line of the screen.

#include <cstdint>

namespace reader {

// Reads the issue again (issue::ReadAgain). True when the new issue is in use and the caller is
// to draw its screen anew; false when the problem has been drawn on the screen instead, or when
// the issue is not one that can be read again (nothing is drawn).
bool ReadIssueAgain();

}  // namespace reader
