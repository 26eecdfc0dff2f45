#pragma once

#include "ui/widgets/panel.h"

namespace nv {

/// The picture of one mapped key over the game.
class NVFloatingKeyMappingIcon : public ImageView {
public:
    NVFloatingKeyMappingIcon(Rect frame, int keyId);
};

/// Shows where the working configuration's keys act. It starts hidden and never takes a touch.
class NVFloatingKeyMapping : public OverlayPanel {
public:
    NVFloatingKeyMapping();

    /// Rebuilds the icons from the working configuration, and leaves the overlay hidden.
    void show();

    void changeDisplayMode() { setHidden(!isHidden()); }
    void forceHide() { setHidden(true); }
    void forceDisplay() { setHidden(false); }

    /// Remember and restore whether the overlay is shown, around a panel that covers the game.
    void saveLastVisible() { lastVisible_ = !isHidden(); }
    void resumeLastVisible() { setHidden(!lastVisible_); }

    bool shouldReceiveTouch(Point /*point*/) const override { return false; }

private:
    bool lastVisible_ = true;
};

}  // namespace nv
