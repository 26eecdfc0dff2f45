#include "ui/panels/settings/common_page.h"

#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr char kDescription[] =
    "边缘复位\n\n"
    "勾选后，当摇杆或体感映射点超出屏幕边缘时，会自动回归原点继续移动，避免出现视角卡住的问题，"
    "适用于刺激战场等游戏。\n\n\n"
    "显示映射轨迹\n\n开启后，操作手柄时会在屏幕上显示映射轨迹。";

}  // namespace

CommonPage::CommonPage(Size paneSize, EdgeReset edgeMode, bool showsTracks) : SettingsPage(paneSize, kDescription) {
    addHeading(*this, {80, 68, 200, 37}, "边缘复位：");
    viewEdgeLandscapeCheckBox_ = addCheckBox(*this, {280, 55, 210, 64}, "左右复位");
    viewEdgeLandscapeCheckBox_->setSelected(edgeMode == EdgeReset::LeftRight || edgeMode == EdgeReset::AllEdges);
    viewEdgePortraitCheckBox_ = addCheckBox(*this, {540, 55, 210, 64}, "上下复位");
    viewEdgePortraitCheckBox_->setSelected(edgeMode == EdgeReset::TopBottom || edgeMode == EdgeReset::AllEdges);

    addDivider(169);
    const double top = 219 + Scale::editor().toUnits(kHairline);
    viewBtnDebugTouch_ = addSwitchRow({80, top, 300, 68}, "显示轨迹：", showsTracks);
}

EdgeReset CommonPage::edgeMode() const {
    using enum EdgeReset;
    const bool topBottom = viewEdgePortraitCheckBox_->isSelected();
    if (viewEdgeLandscapeCheckBox_->isSelected()) {
        return topBottom ? AllEdges : LeftRight;
    }
    return topBottom ? TopBottom : Off;
}

}  // namespace nv
