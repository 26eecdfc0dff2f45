#pragma once

#include <functional>
#include <string>
#include <utility>

#include "ui/forms/sheet.h"
#include "ui/widgets/switch_button.h"

namespace nv {

/// One page of the advanced function settings. Its description is shown in the pane beside it.
class SettingsPage : public Sheet {
public:
    const std::string& description() const { return description_; }

protected:
    SettingsPage(Size paneSize, std::string description, double pages = 1)
        : Sheet(paneSize, pages), description_(std::move(description)) {}

    /// The bright line between two groups of settings.
    void addDivider(double top);

    /// A title in that frame, and a switch after it.
    SwitchButton* addSwitchRow(Rect titleFrame, std::string title, bool on, std::function<void(bool on)> onFlip = {});

private:
    std::string description_;
};

}  // namespace nv
