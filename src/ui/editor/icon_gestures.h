#pragma once

#include "ui/editor/panel_controls.h"
#include "ui/forms/key_capture.h"
#include "ui/widgets/icon_drag.h"

namespace nv {

/// What fingers do to the icons: dragging, the trash, selecting, and adding a key through the custom-key icon.
class IconGestures {
public:
    using Icon = NVCFGFloatingItem;

    IconGestures(View& editor, ControllerKind kind, IconDrag& drag, IconBoard& board, TipLine& tips,
                 PanelControls& controls);

    void onMoveEvent(Icon& icon, const Pan& pan);

    /// Selects a placed icon. True when it was enlarged already, so that the tap asks for its property editor.
    bool onItemClickEvent(Icon& icon);

    /// Enlarges the icon in place of the one that was selected.
    void select(Icon& icon);
    /// Ends the selection.
    void resetLastItem();

    /// The hint and the trash for an icon that has moved. The panel gives way once the finger has travelled.
    void checkItemTouchMove(const Icon& icon, bool hasTravelled);

private:
    void checkItemTouchEnd(Icon& icon);
    void showDialogAdddKey(Icon& customKey);
    void setKeypadTipsHidden(bool hidden);

    ControllerKind kind_;
    IconDrag& drag_;
    IconBoard& board_;
    TipLine& tips_;
    PanelControls& controls_;
    KeyCapture capture_;
    /// The selected icon, which is enlarged.
    Weak<Icon> lastMoveItem_;
};

}  // namespace nv
