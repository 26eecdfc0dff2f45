#include "platform/http/network_overrides.h"

#include "platform/core/shared_instance.h"

namespace nv::platform {
namespace {

NetworkOverrides& current() {
    static SharedInstance<NetworkOverrides> overrides;
    return overrides.get();
}

}  // namespace

void overrideNetwork(NetworkOverrides overrides) {
    current() = std::move(overrides);
}

const NetworkOverrides& networkOverrides() {
    return current();
}

}  // namespace nv::platform
