#pragma once

#include "hub/hosting/strategy_host.h"
#include "hub/overlay/message_host.h"
#include "net/services/game_services.h"

namespace nv {

/// Starts the delayed requests about the game, and shows the player what comes of them.
class GameNews final : public GameServicesDelegate {
public:
    GameNews(PanelHost& panels, MessageHost& messages, StrategyHost& strategy);

private:
    void showGameForbiddenDialog(const std::string& title, const std::string& content) override;
    void showUpgradeDialog() override;
    void onStrategyDue() override;

    PanelHost& panels_;
    MessageHost& messages_;
    StrategyHost& strategy_;
    GameServices services_;
};

}  // namespace nv
