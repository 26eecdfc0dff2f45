#pragma once

#include <string>

#include "platform/core/files.h"
#include "platform/core/notifications.h"

namespace nv {

/// What the bridge and the web views ask of the hub. The poster never learns whether the hub acted.
struct HubMessage {
    enum class Action {
        /// Load the file at `path` as the cloud configuration.
        NvcCloud,
        /// Import the legacy configuration at `path`.
        YunImport,
        /// Show `msg`.
        Toast,
        /// The full-screen web view is closing.
        SmobaTutorial,
    };

    Action action = Action::Toast;
    platform::Path path;
    std::string msg;
};

inline constexpr platform::Notification<HubMessage> kHubMessageNotification{"notification_msg"};

}  // namespace nv
