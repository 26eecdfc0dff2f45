#pragma once

#include "ui/forms/icon_editor.h"

namespace nv {

class JoystickSheet;

/// Each report carries the edited icon and ends the editor's work; the delegate removes the editor.
class NVCFGFloatingKBWASDPropertyDelegate : public virtual Tracked {
public:
    /// The icon is as it was.
    virtual void onKBWASDClose(NVCFGFloatingItem& key) = 0;
    /// The icon's stick record has been written.
    virtual void onKBWASDFinish(NVCFGFloatingItem& key) = 0;
};

/// The full-screen editor of the joystick that W, A, S and D drive.
class NVCFGFloatingKBWASDProperty : public IconEditor, public Delegating<NVCFGFloatingKBWASDPropertyDelegate> {
public:
    explicit NVCFGFloatingKBWASDProperty(NVCFGFloatingItem& key);

private:
    void onCancel() override;
    void onConfirm() override;

    JoystickSheet* sheet_;
};

}  // namespace nv
