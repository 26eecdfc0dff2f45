#pragma once

#include <concepts>
#include <optional>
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

/// The screens for one kind of controller, or for none with Bluetooth off.
struct Tour {
    std::optional<ControllerKind> kind;
    std::vector<Screen> screens;
};

/// The gamepad's.
const Screen& editor();

const std::vector<Tour>& everyScreen();

}  // namespace nv::bench
