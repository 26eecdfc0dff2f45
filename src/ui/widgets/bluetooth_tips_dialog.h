#pragma once

#include "ui/widgets/panel.h"

namespace nv {

class NVDialog4BLE4TipsDelegate : public virtual Tracked {
public:
    virtual void onDialogBLE4TipsClose() = 0;
};

/// Tells the player that Bluetooth is off, and shows how to switch it on. Its delegate removes it.
class NVFloatingDialog4BLETips : public OverlayPanel, public Delegating<NVDialog4BLE4TipsDelegate> {
public:
    NVFloatingDialog4BLETips();
};

}  // namespace nv
