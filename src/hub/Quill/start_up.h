#pragma once

#include "platform/core/notifications.h"

namespace nv {

/// Waits for the game. Each time it becomes active, shows the overlay and looks for a controller.
class NRKMManager {
public:
    NRKMManager();

private:
    static void appLaunched();
    static void start();

    platform::Observation activation_;
};

}  // namespace nv
