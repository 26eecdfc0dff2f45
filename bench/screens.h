#pragma once

#include <concepts>
#include <utility>
#include <vector>

#include "config/controller_kind.h"
#include "support/stage.h"

namespace nv::bench {

/// A tap, and what is typed after it.
struct Step {
    // NOLINTNEXTLINE(google-explicit-constructor): most steps are written as their target
    Step(std::convertible_to<test::Target> auto tapped, const char* text = nullptr) : target(tapped), typed(text) {}

    test::Target target;
    const char* typed;
};

/// One screen of the overlay, and the taps that lead there and back at 1920x1080 with the shipped configurations.
struct Screen {
    const char* name;
    /// The last of these opens it.
    std::vector<Step> opening;
    std::vector<Step> closing;
    /// The screens that open from this one.
    std::vector<Screen> within;
};

/// The gamepad's.
const Screen& editor();

/// By the controller that has to be connected.
const std::vector<std::pair<ControllerKind, std::vector<Screen>>>& everyScreen();

}  // namespace nv::bench
