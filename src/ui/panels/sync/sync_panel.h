#pragma once

#include "ui/forms/help_presenter.h"
#include "ui/forms/toast_label.h"
#include "ui/widgets/two_button_dialog.h"

namespace nv {

class SyncPane;
struct TransferReport;

class NVCFGFloatingCloudSyncDelegate : public virtual Tracked {
public:
    virtual void onCloudSyncClose() = 0;
    /// The player has confirmed it; the delegate forgets the account.
    virtual void onCloudSyncLogout() = 0;
    /// The player wants to change the cloud, but the account's token is gone: without a credential store it lasts
    /// for one run only.
    virtual void onCloudSyncNeedsLogin() = 0;
};

/// The saved configurations beside those in the signed-in player's cloud, to upload, download and delete. It asks
/// before anything is lost. Its delegate removes it.
class NVCFGFloatingCloudSync final : public OverlayPanel,
                                     public Delegating<NVCFGFloatingCloudSyncDelegate>,
                                     public NVCFGDialogDelegate {
public:
    NVCFGFloatingCloudSync();

private:
    /// The dialog's action identifiers.
    enum Question { kDeleteLocal = 100, kReplaceRemote = 101, kDeleteRemote = 200, kReplaceLocal = 201, kLogout = 300 };
    enum class CloudList { Loading, Loaded, Failed };

    void createTopBar();
    void createPanes();

    void initAllData();
    void loadLocalData();
    void loadRemoteData();
    void transferDidEnd(const TransferReport& report);
    /// Sets the spinners, and what the panes' buttons may do.
    void updateState();

    void onBtnUpload();
    void onBtnDownload();
    void onBtnRemoteDelete();
    void showDialog(Question question);
    void onDialogBtn1(int actionID) override;
    void onDialogBtn2(int actionID) override;

    void syncUpload();
    void syncDownload();
    void syncDeleteLocal();
    void syncDeleteRemote();
    void commandDidStart(const char* name);

    SyncPane* local_;
    SyncPane* remote_;
    ToastLabel* toast_;
    HelpPresenter help_{*this};
    Weak<NVCFGDialog> winDialog_;

    CloudList cloudList_ = CloudList::Loading;
    /// Only the newest request's reply counts.
    int newestListRequest_ = 0;
    /// The local list is there at once; its spinner shows for a moment all the same, so that a refresh is seen.
    Timer localLoading_;
    Observation transferObservation_;
};

}  // namespace nv
