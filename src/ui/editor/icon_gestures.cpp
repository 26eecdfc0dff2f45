#include "ui/editor/icon_gestures.h"

#include <utility>

#include "ui/editor/drag_hints.h"
#include "ui/editor/palette/palette_pages.h"

namespace nv {
namespace {

constexpr double kSelectedScale = 2.5;

}  // namespace

IconGestures::IconGestures(View& editor, ControllerKind kind, IconDrag& drag, IconBoard& board, TipLine& tips,
                           PanelControls& controls)
    : kind_(kind), drag_(drag), board_(board), tips_(tips), controls_(controls), capture_(editor) {
    setKeypadTipsHidden(true);
}

void IconGestures::onMoveEvent(Icon& icon, const Pan& pan) {
    // A key that the controller lacks can still be taken off the screen.
    if (!icon.enable && icon.state == Icon::State::InPalette) {
        return;
    }
    switch (drag_.follow(icon, pan)) {
        case IconDrag::Step::Began:
            select(icon);
            setKeypadTipsHidden(false);
            break;
        case IconDrag::Step::Moved:
            icon.state = Icon::State::Placed;
            checkItemTouchMove(icon, drag_.hasTravelled());
            break;
        case IconDrag::Step::Dropped:
            tips_.updateTopTips(kTapToEditHint);
            setKeypadTipsHidden(true);
            checkItemTouchEnd(icon);
            break;
        case IconDrag::Step::Ignored:
            break;
    }
}

void IconGestures::checkItemTouchMove(const Icon& icon, bool hasTravelled) {
    if (hasTravelled) {
        controls_.hidePanelWithoutOpen();
    }
    const bool overTrash = controls_.isOverTrash(icon.center());
    if (!showKeyItemMoveHint(tips_, icon.key_id, kind_)) {
        tips_.updateTopTips(dragHint(overTrash));
    }
    controls_.showTrash(overTrash);
}

void IconGestures::checkItemTouchEnd(Icon& icon) {
    if (icon.state == Icon::State::InPalette || controls_.isOverTrash(icon.center())) {
        board_.recoveryItem(icon);
    } else {
        icon.sendToBack();
        if (kind_ == ControllerKind::KeyboardMouse && icon.key_id == kCustomKey) {
            showDialogAdddKey(icon);
        }
    }
    controls_.endDrag();
}

void IconGestures::showDialogAdddKey(Icon& customKey) {
    const auto placeKey = [this, frame = customKey.frame()](int keyId) {
        if (Icon* icon = board_.createAddExtraKBItem(keyId, frame)) {
            lastMoveItem_ = icon;
        }
    };
    capture_.onClose([this, icon = Weak(&customKey)] {
        if (icon) {
            board_.recoveryItem(*icon);
        }
    });
    capture_.showDialogAddKey(placeKey);
}

bool IconGestures::onItemClickEvent(Icon& icon) {
    // The drop would bring the side panel back under whatever a second finger had opened.
    if (!icon.enable || icon.state == Icon::State::InPalette || drag_.isUnderWay()) {
        return false;
    }
    const bool wasEnlarged = icon.frame().width > Scale::editor()(Icon::baseSide(icon.key_id));
    select(icon);
    return wasEnlarged;
}

void IconGestures::select(Icon& icon) {
    resetLastItem();
    icon.setScale(kSelectedScale);
    lastMoveItem_ = &icon;
}

void IconGestures::resetLastItem() {
    if (Icon* icon = std::exchange(lastMoveItem_, {}).get()) {
        icon->setScale(1);
    }
}

/// The keypad's panel has its own help text, so there the line is shown only during a drag.
void IconGestures::setKeypadTipsHidden(bool hidden) {
    if (kind_ == ControllerKind::Keypad) {
        tips_.setHidden(hidden);
    }
}

}  // namespace nv
