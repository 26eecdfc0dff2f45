#pragma once

#include "ui/widgets/panel.h"

namespace nv {

/// A modal panel that is one card in the middle of the screen. When the game's window is resized the card is scaled
/// and centred afresh, so that its way out stays within reach.
class CardPanel : public OverlayPanel {
protected:
    /// The size is in the units of `scale`.
    CardPanel(Scale (*scale)(), Size size);

    View& card() const { return *card_; }

private:
    View* card_;
    Observation screenObservation_;
};

}  // namespace nv
