#include "ui/panels/import/cloud_entry.h"

#include "config/preferences.h"
#include "net/stats/event_tool.h"
#include "ui/panels/sync/cloud_transfers.h"

namespace nv {

void CloudEntry::onYunSyncClick() {
    if (preferences().account().getUserId().value_or("").empty()) {
        showLogin();
    } else {
        showCloudSync();
    }
}

void CloudEntry::showCloudSync() {
    // A double tap on the login button succeeds twice.
    if (!winCloudSync_) {
        winCloudSync_ = present<NVCFGFloatingCloudSync>(host_, this);
        NVEventTool::sharedNVEventTool().onEvent(EventModule::CloudSync, "云端同步");
    }
}

void CloudEntry::onLoginFinish() {
    onLoginClose();
    showCloudSync();
}

void CloudEntry::onCloudSyncClose() {
    dismiss(winCloudSync_);
    onReturn_();
}

void CloudEntry::onCloudSyncLogout() {
    CloudTransfers::shared().cancel();
    preferences().account().clearUserInfo();
    onCloudSyncClose();
}

void CloudEntry::onCloudSyncNeedsLogin() {
    onCloudSyncClose();
    showLogin();
}

}  // namespace nv
