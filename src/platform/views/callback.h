#pragma once

#include <functional>
#include <utility>

namespace nv::platform {

/// Runs a handler, if there is one, from a copy: a handler may well replace itself.
template <typename... Parameters, typename... Arguments>
void callHandler(std::function<void(Parameters...)> handler, Arguments&&... arguments) {
    if (handler) {
        handler(std::forward<Arguments>(arguments)...);
    }
}

}  // namespace nv::platform
