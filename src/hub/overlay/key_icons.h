#pragma once

#include "hub/overlay/panel_host.h"
#include "ui/widgets/key_icon_overlay.h"

namespace nv {

/// Decides when the key icons are shown over the game: only with a controller connected, the icon switch on, no panel
/// open that holds them, and a landscape window, the only one that they are laid out for.
class KeyIcons {
public:
    /// The icons lie beneath everything else in the view.
    KeyIcons(View& view, const PanelHost& panels);

    /// Either way the icons are hidden afterwards.
    void setConnected(bool connected);

    /// Rebuilds the icons from the working configuration, and shows them if they may be shown.
    void reload();

    /// Puts the icons back on their keys in a game window that has been resized.
    void followScreen();

    /// Switched on, the icons wait for the next reload or the hot key.
    void updateSwitchIconVisibility(bool on);

    /// The icon hot key.
    void toggle();
    void hide() { winKeyMappingIcon_->forceHide(); }

    /// Around a panel that covers the game.
    void saveAndHide();
    void resumeKeymappingIcon();

private:
    void forceShowKeymappingIcon();
    bool mayBeShown() const;

    const PanelHost& panels_;
    NVFloatingKeyMapping* winKeyMappingIcon_;
    bool connected_ = false;
};

}  // namespace nv
