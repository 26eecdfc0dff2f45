#include "platform/core/notifications.h"

#include <map>
#include <string>
#include <vector>

namespace nv::platform {
namespace {

using Observers = std::vector<std::weak_ptr<Observation::Handler>>;

std::map<std::string, Observers, std::less<>>& observersByName() {
    static auto* observers = new std::map<std::string, Observers, std::less<>>;
    return *observers;
}

}  // namespace

Observation::Observation(std::string_view name, Handler handler)
    : handler_(std::make_shared<Handler>(std::move(handler))) {
    Observers& observers = observersByName()[std::string(name)];
    std::erase_if(observers, [](const auto& observer) { return observer.expired(); });
    observers.push_back(handler_);
}

void postNotification(std::string_view name, const void* userInfo) {
    const auto found = observersByName().find(name);
    if (found == observersByName().end()) {
        return;
    }
    // A handler may add and end registrations.
    const Observers observers = found->second;
    for (const auto& observer : observers) {
        if (const auto handler = observer.lock()) {
            (*handler)(userInfo);
        }
    }
}

}  // namespace nv::platform
