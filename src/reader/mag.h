#pragma once

// The reader as a program, over the issue in use (issue::Use), which the program's main has
// chosen.

namespace reader {

// Reads the command line and starts the platform (platform::StartPlatform), then runs the reader
// to its end, which ends the program. Returns only the exit code of a run that ends before the
// reader starts: --help, --version, a bad option, no window.
int Main(int argc, char** argv);

// Says, from any thread, that the issue's files have changed: the screen that shows reads the
// issue again (issue::ReadAgain) and draws itself anew (live_issue.h).
void IssueFilesChanged();

}  // namespace reader
