#pragma once

#include "hub/hosting/web_host.h"
#include "hub/overlay/key_icons.h"
#include "ui/menu/strategy_panel.h"

namespace nv {

/// Opens and closes the strategy panel, and follows its links.
class StrategyHost final : public NVStrategyDelegate {
public:
    StrategyHost(PanelHost& panels, KeyIcons& icons, WebHost& web) : panels_(panels), icons_(icons), web_(web) {}

    void showStrategy(StrategyOpening opening);

private:
    void onStrategyMore(const std::string& url) override { web_.showFloatingWebView(url); }
    void onStrategyBtn(const std::string& url) override { web_.showFloatingWebView(url); }
    void onStrategyClose() override;

    PanelHost& panels_;
    KeyIcons& icons_;
    WebHost& web_;
};

}  // namespace nv
