#pragma once

#include "ui/widgets/toolkit.h"

namespace nv {

/// Drags the icons of a full-screen view, one at a time, with two lines that cross at the dragged icon's centre.
///
///     icon->onPan([this, icon](const Pan& pan) {
///         switch (drag_.follow(*icon, pan)) { ... }
///     });
class IconDrag {
public:
    enum class Step {
        /// The pan is not that of the icon being dragged.
        Ignored,
        /// The icon has come to the front and has not moved yet.
        Began,
        /// The icon has followed the finger, as far as its centre stays on the board.
        Moved,
        /// The pan has ended or was cancelled.
        Dropped,
    };

    /// The lines lie above what the board holds now, and beneath what is added later.
    explicit IconDrag(View& board);

    /// The icon is one of the board's subviews.
    Step follow(View& icon, const Pan& pan);

    bool isUnderWay() const { return static_cast<bool>(lastItemRecord_); }

    /// Whether the finger is far enough from where the drag began for a panel to get out of its way.
    bool hasTravelled() const;

private:
    void checkItemTouchBegan(View& icon, Point translation);
    void move(View& icon, Point translation);
    void moveHintLine(Point center);
    void setHintLineHidden(bool hidden);

    View& board_;
    View* lineLandscape_;
    View* linePortrait_;
    /// The icon being dragged.
    Weak<View> lastItemRecord_;
    /// The pan's translation when it began, and how much of it the icon has followed.
    Point cacheTouchBegan_;
    Point lastTouchPoint_;
};

}  // namespace nv
