#include "support/recording_backend.h"

#include <memory>

namespace testing_support {

RecordingBackend& FreshRecordingBackend()
{
    static RecordingBackend* installed = [] {
        auto backend = std::make_unique<RecordingBackend>();
        RecordingBackend* raw = backend.get();
        platform::InstallBackend(std::move(backend));
        return raw;
    }();
    installed->Reset();
    return *installed;
}

}  // namespace testing_support
