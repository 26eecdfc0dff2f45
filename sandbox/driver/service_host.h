#pragma once

#include <memory>

#include "common/options.h"
#include "driver/event_log.h"
#include "services/local_services.h"

namespace nv::sandbox {

/// Runs the local services for the game, leads its home to them, and logs what they get.
class ServiceHost {
public:
    /// Relative folders start in the working folder. Throws std::runtime_error.
    ServiceHost(const Options& options, const platform::Path& home, const platform::Path& workingFolder, EventLog& log);

    /// Logs the requests that have arrived since the last call.
    void logRequests();

private:
    EventLog& log_;
    /// Null when the sandbox is offline.
    std::unique_ptr<LocalServices> services_;
};

}  // namespace nv::sandbox
