#include "driver/service_host.h"

#include "services/deployment_file.h"

namespace nv::sandbox {

ServiceHost::ServiceHost(const Options& options, const platform::Path& home, const platform::Path& workingFolder,
                         EventLog& log)
    : log_(log) {
    if (!options.offline) {
        services_ =
            std::make_unique<LocalServices>(options.services ? workingFolder / *options.services : home / "Services");
        platform::overrideNetwork(services_->networkOverrides());
    }
    writeDeploymentFile(home, services_.get());
}

void ServiceHost::logRequests() {
    if (!services_) {
        return;
    }
    for (const ServiceRequest& request : services_->takeRequests()) {
        log_.request(request.method, request.path, request.fields);
    }
}

}  // namespace nv::sandbox
