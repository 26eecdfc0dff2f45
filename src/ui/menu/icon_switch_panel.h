#pragma once

#include "ui/menu/card_panel.h"
#include "ui/widgets/switch_button.h"

namespace nv {

class NVOldFunctionSettingDelegate : public virtual Tracked {
public:
    /// The player has left the panel, and the switch is stored.
    virtual void onOldFunctionSettingClose(bool on) = 0;
};

/// Lets the player decide whether the key icons may appear over the game. Only the back button stores the switch.
class NVOldFunctionSetting : public CardPanel, public Delegating<NVOldFunctionSettingDelegate> {
public:
    NVOldFunctionSetting();

private:
    void createBackButton();

    SwitchButton* btnSwitch_ = nullptr;
};

}  // namespace nv
