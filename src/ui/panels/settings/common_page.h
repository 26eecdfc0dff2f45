#pragma once

#include "config/records.h"
#include "ui/panels/settings/settings_page.h"

namespace nv {

/// The screen-edge reset and the track display.
class CommonPage : public SettingsPage {
public:
    /// A mode that is none of the four ticks neither box.
    CommonPage(Size paneSize, EdgeReset edgeMode, bool showsTracks);

    EdgeReset edgeMode() const;
    bool showsTracks() const { return viewBtnDebugTouch_->isOn(); }

private:
    NVUICheckBox* viewEdgeLandscapeCheckBox_;
    NVUICheckBox* viewEdgePortraitCheckBox_;
    SwitchButton* viewBtnDebugTouch_;
};

}  // namespace nv
