#pragma once

#include <string>
#include <string_view>

#include "ui/forms/key_naming.h"
#include "ui/panels/settings/settings_page.h"

namespace nv {

/// Shows the two hot keys, which cannot be changed, and holds the switch of the menu's one-key import.
class FunctionPage : public SettingsPage {
public:
    FunctionPage(Size paneSize, const KeyNaming& naming, bool oneKeyImport);

    bool oneKeyImport() const { return changeConfigurationBtn_->isOn(); }

private:
    void addHotKeyRow(double top, std::string title, std::string_view picture);

    SwitchButton* changeConfigurationBtn_;
};

}  // namespace nv
