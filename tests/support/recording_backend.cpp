#include "support/recording_backend.h"

#include <memory>

#include "platform/install_backend.h"

namespace testing_support {

RecordingBackend& FreshRecordingBackend()
{
    auto backend = std::make_unique<RecordingBackend>();
    RecordingBackend& fresh = *backend;
    platform::InstallBackend(std::move(backend));
    return fresh;
}

}  // namespace testing_support
