#pragma once

// The libraries under SDL (libasound, libwayland) write their own complaints to standard error
// while SDL probes for a device they cannot find. The reader promises one line of its own about
// a missing window or sound device, so their chatter goes to /dev/null while SDL looks.

namespace platform::sdl {

class QuietStandardError {
public:
    QuietStandardError();
    ~QuietStandardError();
    QuietStandardError(const QuietStandardError&) = delete;
    QuietStandardError& operator=(const QuietStandardError&) = delete;

private:
    int saved_ = -1;
};

}  // namespace platform::sdl
