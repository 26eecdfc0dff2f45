#pragma once

#include "ui/editor/icon_board.h"
#include "ui/editor/side_panel.h"
#include "ui/editor/tip_line.h"

namespace nv {

/// The two buttons on the side panel's edge, and the showing and hiding of the panel with its palette.
/// While an icon is dragged, the open/close button is the trash.
class PanelControls {
public:
    /// The keypad has no settings button.
    PanelControls(View& editor, ControllerKind kind, SidePanel& panel, IconBoard& board, TipLine& tips,
                  Action onBtnFunctionSetting);

    /// Hides the panel for a drag, and leaves the open/close button as it is.
    void hidePanelWithoutOpen() { setPanelShown(false); }

    /// The trash grows under an icon, so it is harder to leave than to enter.
    bool isOverTrash(Point point) const { return btnOpen_->frame().contains(point); }
    Point trashCenter() const { return btnOpen_->center(); }
    void showTrash(bool open);
    /// Takes the trash away and brings the panel back, unless the player has folded it.
    void endDrag();

    /// Clears the screen for the macro editor, the placed icons included.
    void hideSettingPanelAll();
    /// Brings everything back, even a folded panel.
    void showSettingPanelAll();

private:
    void onClickSwitch();
    void setPanelShown(bool shown);
    void showSwitch(bool open);
    void setSwitchLook(std::string_view picture, double scale);

    SidePanel& panel_;
    IconBoard& board_;
    TipLine& tips_;
    Button* btnOpen_;
    Button* btnSetting_ = nullptr;
    /// Flips with every tap on the open/close button.
    bool foldedByPlayer_ = false;
};

}  // namespace nv
