// For the test and benchmark programs, which have no main of their own: the packed issue is in
// use from the start, as the reader's main makes it. A test of another issue (the preview's)
// chooses its own.

#include "issue/issue.h"

namespace {

[[maybe_unused]] const bool packed_in_use = [] {
    issue::Use(issue::Packed());
    return true;
}();

}  // namespace
