#pragma once

#include <map>
#include <string>

namespace nv {

/// The feature that an event belongs to. The numbers are the statistics service's.
enum class EventModule {
    /// The one module in which the title "云端同步" starts the chain afresh.
    RestartingSync = 114,
    Start = 117,
    /// The cloud sync and login panels.
    CloudSync = 125,
};

/// Behaviour statistics. Each event names the one before it in its module and the one that opened the module's chain,
/// so that the service can rebuild the player's path through a feature.
class NVEventTool {
public:
    static NVEventTool& sharedNVEventTool();

    /// Posts one record at once.
    void onEvent(EventModule module, const std::string& eventName);

    /// Reports that the game has started.
    void onStartEvent();

private:
    /// An event's place in its chain.
    struct Link {
        int step = 0;
        std::string title;
        std::string top;
    };

    std::map<EventModule, Link> latest_;
};

}  // namespace nv
