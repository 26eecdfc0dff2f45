#pragma once

#include <utility>

#include "ui/panels/login/login_panel.h"
#include "ui/panels/sync/sync_panel.h"

namespace nv {

/// Leads from a panel to cloud sync, through the login while nobody is signed in.
class CloudEntry final : public NVCFGFloatingLoginDelegate, public NVCFGFloatingCloudSyncDelegate {
public:
    /// `onReturn` runs when cloud sync has closed, and may have changed the saved configurations.
    CloudEntry(View& host, Action onReturn) : host_(host), onReturn_(std::move(onReturn)) {}

    void onYunSyncClick();

private:
    void showLogin() { winLogin_ = present<NVCFGFloatingLogin>(host_, this); }
    void showCloudSync();

    void onLoginClose() override { dismiss(winLogin_); }
    void onLoginFinish() override;
    void onCloudSyncClose() override;
    void onCloudSyncLogout() override;
    void onCloudSyncNeedsLogin() override;

    View& host_;
    Action onReturn_;
    Weak<NVCFGFloatingLogin> winLogin_;
    Weak<NVCFGFloatingCloudSync> winCloudSync_;
};

}  // namespace nv
