#pragma once

#include "ui/forms/icon_editor.h"

namespace nv {

class SensitivityPair;

/// Each report carries the edited icon and ends the editor's work; the delegate removes the editor.
class NVCFGFloatingKBMousePropertyDelegate : public virtual Tracked {
public:
    /// The icon is as it was.
    virtual void onKBMouseClose(NVCFGFloatingItem& key) = 0;
    /// The icon's key record has been written.
    virtual void onKBMouseFinish(NVCFGFloatingItem& key) = 0;
};

/// The full-screen editor of how fast the mouse turns the camera.
class NVCFGFloatingKBMouseProperty : public IconEditor, public Delegating<NVCFGFloatingKBMousePropertyDelegate> {
public:
    explicit NVCFGFloatingKBMouseProperty(NVCFGFloatingItem& key);

private:
    void createViewFPSView(View& pane);
    void saveData();

    void onCancel() override;
    void onConfirm() override;

    SensitivityPair* sensitivity_ = nullptr;
};

}  // namespace nv
