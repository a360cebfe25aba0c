// The page's build has no headless backend: the page always runs the reader on its canvas and
// hands it no command line, so the trace, script and file outputs would only weigh on the
// program it fetches.

#include "platform/headless/headless_backend.h"

namespace platform {

std::unique_ptr<Backend> MakeHeadlessBackend(const Options& options,
                                             const std::atomic<std::uint16_t>& master_volume,
                                             std::string& error, int& exit_code)
{
    static_cast<void>(options);
    static_cast<void>(master_volume);
    error = "mag: the page runs no headless reading";
    exit_code = 2;
    return nullptr;
}

}  // namespace platform
