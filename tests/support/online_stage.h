#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "host/deployment.h"
#include "services/local_services.h"
#include "support/stage.h"

namespace nv::test {

/// A stage whose deployment leads to local services of its own.
class OnlineStage : public Stage {
public:
    explicit OnlineStage(platform::Size screen = kDefaultScreen);

    sandbox::LocalServices& services() { return services_; }

    /// Cans a reply with that body and status 200. The action may be empty.
    void reply(const std::string& path, const std::string& action, const std::string& body, int times = 0);

    /// Lets requests, page loads and the pictures decoded ahead finish, and whatever they start. No time passes.
    void settle();

    /// Lets time pass, settling on every frame.
    void waitSettled(double seconds);

    /// Waits in real time, for what a page does on its own clock. False when the condition never comes true.
    bool eventually(const std::function<bool()>& condition);

    /// Settles, and gives every request so far to that path, or with that action.
    std::vector<sandbox::ServiceRequest> requests(std::string_view pathOrAction);

private:
    TemporaryFolder folder_;
    sandbox::LocalServices services_{folder_.path()};
    std::vector<sandbox::ServiceRequest> requests_;
};

/// Changes the settings that are in force.
template <typename Change>
void changeDeployment(Change change) {
    Deployment settings = deployment();
    change(settings);
    overrideDeployment(std::move(settings));
}

}  // namespace nv::test
