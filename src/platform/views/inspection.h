#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "platform/views/view.h"

/// What a player can see of the windows, for scripts and tests.
namespace nv::platform {

struct VisibleView {
    View* view = nullptr;
    /// In screen points.
    Rect frame;
    /// What the screen's edges and clipping ancestors leave of the frame. Never empty.
    Rect visibleFrame;

    /// Where a finger aims: the centre of the frame or, when that is clipped away, of what is left.
    Point target() const { return visibleFrame.contains(frame.center()) ? frame.center() : visibleFrame.center(); }
};

/// The views inside the visible windows, back to front, without those that are hidden, transparent or clipped away.
/// The windows themselves are not listed.
std::vector<VisibleView> visibleViews();

/// The topmost visible view that has exactly that text or picture name in its content.
std::optional<VisibleView> findVisibleText(std::string_view text);
std::optional<VisibleView> findVisiblePicture(std::string_view name);

}  // namespace nv::platform
