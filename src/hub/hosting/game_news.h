#pragma once

#include <functional>

#include "hub/hosting/message_host.h"
#include "net/services/game_services.h"

namespace nv {

/// Starts the delayed requests about the game, and shows the player what comes of them.
class GameNews final : public GameServicesDelegate {
public:
    GameNews(PanelHost& panels, MessageHost& messages);

    /// Runs when the strategy asks to open by itself.
    void onStrategyDue(std::function<void()> handler) { strategyDue_ = std::move(handler); }

private:
    void showGameForbiddenDialog(const std::string& title, const std::string& content) override;
    void showUpgradeDialog() override;
    void onStrategyDue() override;

    PanelHost& panels_;
    MessageHost& messages_;
    std::function<void()> strategyDue_;
    GameServices services_;
};

}  // namespace nv
