#include "platform/http/network_overrides.h"

namespace nv::platform {
namespace {

NetworkOverrides& current() {
    static NetworkOverrides overrides;
    return overrides;
}

}  // namespace

void overrideNetwork(NetworkOverrides overrides) {
    current() = std::move(overrides);
}

const NetworkOverrides& networkOverrides() {
    return current();
}

}  // namespace nv::platform
