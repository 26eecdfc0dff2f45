#include "ui/widgets/icon_drag.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "ui/widgets/colors.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr double kLineThickness = 2;
/// In points, along either axis.
constexpr double kTravelThreshold = 5;

}  // namespace

IconDrag::IconDrag(View& board)
    : board_(board),
      lineLandscape_(addBox(board, {0, 0, longSide(), Scale::editor()(kLineThickness)}, colors::kAccent)),
      linePortrait_(addBox(board, {0, 0, Scale::editor()(kLineThickness), shortSide()}, colors::kAccent)) {
    setHintLineHidden(true);
}

IconDrag::Step IconDrag::follow(View& icon, const Pan& pan) {
    if (pan.state == PanState::Began && !lastItemRecord_) {
        checkItemTouchBegan(icon, pan.translation);
        return Step::Began;
    }
    if (lastItemRecord_.get() != &icon) {
        return Step::Ignored;
    }
    if (pan.state == PanState::Changed) {
        move(icon, pan.translation);
        return Step::Moved;
    }
    lastItemRecord_ = {};
    setHintLineHidden(true);
    return Step::Dropped;
}

bool IconDrag::hasTravelled() const {
    const Point travel = lastTouchPoint_ - cacheTouchBegan_;
    return std::abs(travel.x) > kTravelThreshold || std::abs(travel.y) > kTravelThreshold;
}

void IconDrag::checkItemTouchBegan(View& icon, Point translation) {
    lastItemRecord_ = &icon;
    cacheTouchBegan_ = translation;
    // The first move makes up for the way that the finger went before the pan began.
    lastTouchPoint_ = {};
    icon.bringToFront();
    moveHintLine(icon.center());
    setHintLineHidden(false);
}

void IconDrag::move(View& icon, Point translation) {
    const Point wanted = icon.center() + translation - std::exchange(lastTouchPoint_, translation);
    const Size limit = board_.bounds().size();
    icon.setCenter({std::clamp(wanted.x, 0.0, limit.width), std::clamp(wanted.y, 0.0, limit.height)});
    moveHintLine(icon.center());
}

void IconDrag::moveHintLine(Point center) {
    const Rect board = board_.bounds();
    lineLandscape_->setFrame(Rect::around({board.center().x, center.y}, {board.width, lineLandscape_->frame().height}));
    linePortrait_->setFrame(Rect::around({center.x, board.center().y}, {linePortrait_->frame().width, board.height}));
}

void IconDrag::setHintLineHidden(bool hidden) {
    lineLandscape_->setHidden(hidden);
    linePortrait_->setHidden(hidden);
}

}  // namespace nv
