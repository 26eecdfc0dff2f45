#pragma once

#include "ui/widgets/toolkit.h"

namespace nv {

/// The top bar's switch for showing a key's icon over the game. It names the present state, not what a tap does.
class DisplayToggle : public View {
public:
    DisplayToggle();

    bool isKeyShown() const { return keyShown_; }
    void updateTopBtnDisplay(bool shown);

private:
    bool keyShown_ = true;
    ImageView* picture_;
    Button* button_;
};

}  // namespace nv
