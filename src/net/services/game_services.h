#pragma once

#include <string>

#include "platform/core/lifetime.h"
#include "platform/core/run_loop.h"

namespace nv {

/// Shows what the services have to say about the game.
class GameServicesDelegate : public virtual platform::Tracked {
public:
    /// The game may not be played with the plug-in.
    virtual void showGameForbiddenDialog(const std::string& title, const std::string& content) = 0;

    /// The game has a version that this device has never run.
    virtual void showUpgradeDialog() = 0;

    /// The stored strategy asks to open by itself.
    virtual void onStrategyDue() = 0;
};

/// The start-up requests about the host game, with their retries.
class GameServices : public virtual platform::Tracked {
public:
    void setDelegate(GameServicesDelegate* delegate) { delegate_ = delegate; }

    /// Asks for the cloud default configuration after 1 s, the version after 2 s, the strategy after 5 s and the
    /// notice after 15 s.
    void loadNetworkData();

private:
    void loadYunCFG();
    void loadGameVersion();
    void loadGameStrategy();
    void loopLoadGameStrategy();
    void loadGameForbidden();

    platform::Weak<GameServicesDelegate> delegate_;
    platform::Timer configurationTimer_;
    platform::Timer versionTimer_;
    platform::Timer strategyTimer_;
    platform::Timer noticeTimer_;
    /// The strategy retries armed so far.
    int loopGameStrategy_ = 0;
};

}  // namespace nv
