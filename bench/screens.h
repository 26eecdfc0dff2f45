#pragma once

#include <utility>
#include <vector>

#include "config/controller_kind.h"
#include "support/stage.h"

namespace nv::bench {

/// One screen of the overlay, and the taps that lead there and back at 1920x1080 with the shipped configurations.
struct Screen {
    const char* name;
    /// The last of these opens it.
    std::vector<test::Target> opening;
    std::vector<test::Target> closing;
    /// The screens that open from this one.
    std::vector<Screen> within;
};

/// The gamepad's.
const Screen& editor();

/// By the controller that has to be connected.
const std::vector<std::pair<ControllerKind, std::vector<Screen>>>& everyScreen();

}  // namespace nv::bench
