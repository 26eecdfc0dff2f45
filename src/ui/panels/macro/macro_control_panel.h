#pragma once

#include "ui/widgets/controls.h"

namespace nv {

/// The macro editor's small panel, with the number of actions, "完成" and "取消", and the button on its corner that
/// folds it away.
class MacroControlPanel {
public:
    struct Actions {
        Action remove;
        Action add;
        Action finish;
        Action cancel;
    };

    MacroControlPanel(View& overlay, const Actions& actions);
    MacroControlPanel(const MacroControlPanel&) = delete;
    MacroControlPanel& operator=(const MacroControlPanel&) = delete;

    void setActionCount(int count);

    /// The panel gives way to a drag and to the action panel. It comes back afterwards, unless the player has folded
    /// it.
    void setGivingWay(bool givingWay);

private:
    void createPanelViews(const Actions& actions);
    void onClickSwitch();
    void updateVisibility();

    View* panelView_;
    Button* btnOpen_;
    Label* txtActionNum_ = nullptr;
    bool foldedByPlayer_ = false;
    bool givingWay_ = false;
};

}  // namespace nv
