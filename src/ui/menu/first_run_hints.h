#pragma once

#include "ui/widgets/toolkit.h"

namespace nv {

/// The two bubbles that greet a new player in the menu, one after the other. A tap dismisses each. Only the last
/// dismissal is stored, so a game that ends in between starts again with the first.
///
/// The view is the bubble itself, and hidden once the hints are done or while the window is taller than wide.
class FirstRunHints : public Button {
public:
    /// Counts a first run in the statistics.
    FirstRunHints();

    bool arePending() const;

    /// Lays the bubble out for the screen as it is now.
    void followScreen();

private:
    void dismissBubble();

    std::size_t bubble_;
    Label* label_;
};

}  // namespace nv
