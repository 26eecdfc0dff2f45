#pragma once

#include <span>
#include <string_view>

#include "ui/forms/key_naming.h"

namespace nv {

/// The keyboard-mouse icon that stands for whichever key is pressed next. On a gamepad the same id is UP.
inline constexpr int kCustomKey = 0;

/// Where a key lies in the side panel: its top left corner, in design units.
struct PaletteSlot {
    int keyId;
    double dx;
    double dy;
};

/// The icons are made in the order of the three lists, which is also the order of a configuration's records.
struct PalettePage {
    /// Empty for a controller's only page, which has no tab.
    std::string_view tab{};
    std::span<const PaletteSlot> single{};
    /// Each of these slots holds a stack of copies.
    std::span<const PaletteSlot> stacked{};
    std::span<const PaletteSlot> trailing{};
    /// Whether the keys that the connected model lacks are greyed.
    bool marksMissingKeys = false;
};

std::span<const PalettePage> palettePagesFor(const KeyNaming& controller);

}  // namespace nv
