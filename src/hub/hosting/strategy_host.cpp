#include "hub/hosting/strategy_host.h"

namespace nv {

void StrategyHost::showStrategy(StrategyOpening opening) {
    if (!panels_.mayOpen(Panel::Strategy)) {
        return;
    }
    // Under an earlier panel the icons are hidden already, and that is not the state to come back to.
    if (!panels_.isOpen(Panel::Strategy) && !panels_.holdsKeyIcons()) {
        icons_.saveAndHide();
    }
    auto& panel = panels_.open<NVFloatingGameStrategy>(Panel::Strategy);
    panel.setDelegate(this);
    panel.show(opening);
}

void StrategyHost::onStrategyClose() {
    panels_.close(Panel::Strategy);
    icons_.resumeKeymappingIcon();
}

}  // namespace nv
