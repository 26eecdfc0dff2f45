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
    /// The pictures of the animation. They are not kept for the run: they go with the last dialog or holder.
    struct Artwork {
        Image scene;
        Image sheet;
        /// What changes on the sheet when Bluetooth goes on.
        Image switchOn;
        Image ring;
        Image hand;

        static Artwork read();
    };

    explicit NVFloatingDialog4BLETips(const Artwork& artwork = Artwork::read());
};

}  // namespace nv
