#pragma once

#include "ui/forms/stepper_row.h"
#include "ui/panels/settings/settings_page.h"
#include "ui/panels/settings/switch_key_row.h"

namespace nv {

/// The cursor's sensitivity and the keys that switch it on and off. Only a keyboard has toggle keys.
class FlyMousePage : public SettingsPage {
public:
    /// For a gamepad or a keyboard and mouse. The capture must outlive the page's last tap.
    FlyMousePage(Size paneSize, const NVCFGPropertyMouse& mouse, const KeyNaming& naming, KeyCapture& capture);

    /// What the controls show.
    NVCFGPropertyMouse record() const;

private:
    StepperRow* sensitivity_;
    SwitchKeyRow* toggleKeys_ = nullptr;
    SwitchKeyRow* holdKeys_;
};

}  // namespace nv
