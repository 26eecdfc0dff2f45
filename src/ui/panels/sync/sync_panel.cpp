#include "ui/panels/sync/sync_panel.h"

#include <utility>

#include "config/preferences.h"
#include "net/services/cloud_library.h"
#include "net/stats/event_tool.h"
#include "ui/forms/form_controls.h"
#include "ui/panels/sync/cloud_transfers.h"
#include "ui/panels/sync/sync_pane.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/file_messages.h"
#include "ui/widgets/light_controls.h"

namespace nv {
namespace {

constexpr double kTopBarHeight = 120;
constexpr double kLocalLoadingSeconds = 0.1;

constexpr SyncPane::Wording kLocalWording{
    .caption = "本地配置",
    .icon = "cloud_sync_local",
    .activeIcon = "cloud_sync_local_blue",
    .emptyHint = "暂无本地配置。",
    .transfer = "上传",
};

constexpr SyncPane::Wording kRemoteWording{
    .caption = "云端配置",
    .icon = "cloud_sync_cloud",
    .activeIcon = "cloud_sync_cloud_blue",
    .emptyHint = "您的账号当前没有云端配置。选中左边的本地配置后，点击“上传”，就能将配置保存到云端了。",
    .transfer = "下载",
};

constexpr const char* kHelp =
    "通过云端同步功能，可将本地配置上传到云端，更换设备后，将云端配置下载到本地就能继续使用。\n\n"
    "安卓和 iOS 的配置不能相互同步使用。";

bool mayChangeCloud() {
    return preferences().account().getUserSign().has_value();
}

}  // namespace

NVCFGFloatingCloudSync::NVCFGFloatingCloudSync() {
    setBackgroundColor(Color::rgb(240, 239, 245));
    createTopBar();
    createPanes();
    toast_ = add<ToastLabel>();
    transferObservation_ = kTransferDidEnd.observe([this](const TransferReport& report) { transferDidEnd(report); });
    initAllData();
}

void NVCFGFloatingCloudSync::createTopBar() {
    const Scale u = Scale::editor();
    const double right = u.toUnits(longSide());
    View& bar = *addBox(*this, u(0, 0, right, kTopBarHeight), Color::rgb(249, 249, 249));
    addLabel(bar, u((right - 500) / 2, 40, 500, 40), "云端同步", u.font(45), colors::kLinkBlue, TextAlignment::Center);
    addBox(*this, {0, u(kTopBarHeight), longSide(), kHairline}, Color::rgb(190, 190, 190));

    const auto addButton = [&](double left, const char* picture, Action action) {
        addPictureButton(bar, u(left, 10, 100, 100), picture, std::move(action));
    };
    addButton(30, "cloud_sync_back", [this] { notify(&NVCFGFloatingCloudSyncDelegate::onCloudSyncClose); });
    addButton(160, "cloud_sync_reload", [this] { initAllData(); });
    addButton(right - 260, "cloud_sync_desc", [this] { help_.showDialogFunctionHelp("云端同步说明", kHelp); });
    addButton(right - 130, "cloud_sync_logout", [this] { showDialog(kLogout); });
}

void NVCFGFloatingCloudSync::createPanes() {
    const double top = Scale::editor()(kTopBarHeight) + kHairline;
    const Rect left{0, top, longSide() / 2, shortSide() - top};
    local_ = add<SyncPane>(left, kLocalWording,
                           SyncPane::Actions{[this] { onBtnUpload(); }, [this] { showDialog(kDeleteLocal); }});
    remote_ = add<SyncPane>(left.translated({left.width, 0}), kRemoteWording,
                            SyncPane::Actions{[this] { onBtnDownload(); }, [this] { onBtnRemoteDelete(); }});
}

void NVCFGFloatingCloudSync::initAllData() {
    loadLocalData();
    loadRemoteData();
}

void NVCFGFloatingCloudSync::loadLocalData() {
    local_->reload(listLocalRows());
    local_->linkTo(*remote_);
    localLoading_.startOnce(kLocalLoadingSeconds, [this] { updateState(); });
    updateState();
}

void NVCFGFloatingCloudSync::loadRemoteData() {
    cloudList_ = CloudList::Loading;
    remote_->reload(std::nullopt);
    updateState();
    getUserConfigList(guard([this, request = ++newestListRequest_](std::optional<SyncRows> rows) {
        if (request == newestListRequest_) {
            cloudList_ = rows ? CloudList::Loaded : CloudList::Failed;
            remote_->reload(std::move(rows));
            local_->linkTo(*remote_);
            updateState();
        }
    }));
}

void NVCFGFloatingCloudSync::transferDidEnd(const TransferReport& report) {
    if (!report.written) {
        toast_->showToast(kNotSaved);
    }
    if (report.transfer == Transfer::Download) {
        loadLocalData();
    } else {
        loadRemoteData();
    }
}

void NVCFGFloatingCloudSync::updateState() {
    const std::optional<Transfer> transfer = CloudTransfers::shared().running();
    const bool downloading = transfer == Transfer::Download;
    const bool listing = cloudList_ == CloudList::Loading;
    local_->setLoading(downloading || localLoading_.isRunning());
    remote_->setLoading(listing || (transfer && !downloading));

    const bool idle = !transfer && !listing;
    // Without the cloud's list there is no telling what an upload would replace.
    local_->setPermissions({.transfer = idle && cloudList_ == CloudList::Loaded, .remove = idle});
    remote_->setPermissions({.transfer = idle, .remove = idle});
}

void NVCFGFloatingCloudSync::onBtnUpload() {
    if (!mayChangeCloud()) {
        notify(&NVCFGFloatingCloudSyncDelegate::onCloudSyncNeedsLogin);
    } else if (checkCover(local_->tickedRows(), remote_->rows())) {
        showDialog(kReplaceRemote);
    } else {
        syncUpload();
    }
}

void NVCFGFloatingCloudSync::onBtnDownload() {
    if (checkCover(remote_->tickedRows(), local_->rows())) {
        showDialog(kReplaceLocal);
    } else {
        syncDownload();
    }
}

void NVCFGFloatingCloudSync::onBtnRemoteDelete() {
    if (mayChangeCloud()) {
        showDialog(kDeleteRemote);
    } else {
        notify(&NVCFGFloatingCloudSyncDelegate::onCloudSyncNeedsLogin);
    }
}

void NVCFGFloatingCloudSync::showDialog(Question question) {
    dismiss(winDialog_);
    winDialog_ = present<NVCFGDialog>(*this, this);
    winDialog_->setActionID(question);
    if (question == kLogout) {
        winDialog_->show("确定要退出登录吗？", "退出", "取消", Color::black(), Color::black());
    } else if (question == kDeleteLocal || question == kDeleteRemote) {
        winDialog_->show("确定要删除所选配置吗?", "取消", "删除", Color::black(), colors::kWarning);
    } else {
        winDialog_->show("已存在同名配置，是否要替换?", "取消", "替换", Color::black(), Color::rgb(0, 0, 255));
    }
}

void NVCFGFloatingCloudSync::onDialogBtn1(int actionID) {
    dismiss(winDialog_);
    if (actionID == kLogout) {
        notify(&NVCFGFloatingCloudSyncDelegate::onCloudSyncLogout);
    }
}

void NVCFGFloatingCloudSync::onDialogBtn2(int actionID) {
    dismiss(winDialog_);
    switch (static_cast<Question>(actionID)) {
        case kDeleteLocal:
            return syncDeleteLocal();
        case kReplaceRemote:
            return syncUpload();
        case kDeleteRemote:
            return syncDeleteRemote();
        case kReplaceLocal:
            return syncDownload();
        case kLogout:
            return;
    }
}

void NVCFGFloatingCloudSync::syncUpload() {
    CloudTransfers::shared().upload(local_->tickedRows());
    commandDidStart("上传");
}

void NVCFGFloatingCloudSync::syncDownload() {
    CloudTransfers::shared().download(remote_->tickedRows());
    commandDidStart("下载");
}

void NVCFGFloatingCloudSync::syncDeleteLocal() {
    if (!preferences().library().doDeleteLocal(local_->tickedRows())) {
        toast_->showToast(kNotSaved);
    }
    loadLocalData();
    commandDidStart("删除本地");
}

void NVCFGFloatingCloudSync::syncDeleteRemote() {
    CloudTransfers::shared().updateServerSyncDelete(remote_->tickedRows());
    commandDidStart("删除云端");
}

void NVCFGFloatingCloudSync::commandDidStart(const char* name) {
    updateState();
    NVEventTool::sharedNVEventTool().onEvent(EventModule::CloudSync, name);
}

}  // namespace nv
