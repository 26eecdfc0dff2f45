#include "hub/overlay/key_icons.h"

#include "config/preferences.h"
#include "ui/widgets/scale.h"

namespace nv {

KeyIcons::KeyIcons(View& view, const PanelHost& panels)
    : panels_(panels), winKeyMappingIcon_(view.add<NVFloatingKeyMapping>()) {
    winKeyMappingIcon_->sendToBack();
}

void KeyIcons::setConnected(bool connected) {
    connected_ = connected;
    if (connected) {
        winKeyMappingIcon_->show();
    } else {
        hide();
    }
}

void KeyIcons::reload() {
    winKeyMappingIcon_->show();
    forceShowKeymappingIcon();
}

void KeyIcons::followScreen() {
    const bool hidden = winKeyMappingIcon_->isHidden();
    winKeyMappingIcon_->setFrame(landscapeBounds());
    winKeyMappingIcon_->show();
    winKeyMappingIcon_->setHidden(hidden);
}

void KeyIcons::updateSwitchIconVisibility(bool on) {
    if (!on) {
        hide();
    }
}

void KeyIcons::toggle() {
    if (mayBeShown()) {
        winKeyMappingIcon_->changeDisplayMode();
    }
}

void KeyIcons::saveAndHide() {
    winKeyMappingIcon_->saveLastVisible();
    hide();
}

void KeyIcons::resumeKeymappingIcon() {
    // The controller may have gone while the panel was open.
    if (mayBeShown()) {
        winKeyMappingIcon_->resumeLastVisible();
    }
}

void KeyIcons::forceShowKeymappingIcon() {
    if (mayBeShown()) {
        winKeyMappingIcon_->forceDisplay();
    }
}

/// Whatever would show the icons asks here first, so that none of them shows a landscape layout in a window taller
/// than wide.
bool KeyIcons::mayBeShown() const {
    return connected_ && !isPortrait() && !panels_.holdsKeyIcons() &&
           preferences().settings().getSwitchIconVisibility();
}

}  // namespace nv
