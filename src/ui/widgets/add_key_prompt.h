#pragma once

#include "ui/widgets/key_capture_hold.h"
#include "ui/widgets/panel.h"

namespace nv {

class NVCFGDialogAddKeyDelegate : public virtual Tracked {
public:
    /// The player tapped the prompt to give up waiting.
    virtual void onDialogAddKeyClose() = 0;
};

/// Asks the player to press a key on the controller. Key capture is on from its creation, and ends with it at the
/// latest. The opener receives the key and removes the prompt.
class NVCFGDialogAddKey : public OverlayPanel, public Delegating<NVCFGDialogAddKeyDelegate> {
public:
    NVCFGDialogAddKey();

private:
    KeyCaptureHold capture_;
};

}  // namespace nv
