#include "ui/forms/stick_link_form.h"

#include "config/records.h"

namespace nv {
namespace {

/// By LinkedStick.
constexpr std::array kPurposes{
    "适用于王者荣耀等MOBA游戏的指向性技能，选择以后按住技能键的同时移动左摇杆，可以控制释放技能的方向。",
    "适用于王者荣耀等MOBA游戏的指向性技能，选择以后按住技能键的同时移动右摇杆，可以控制释放技能的方向。",
    "适合于王者荣耀等MOBA游戏的指向性技能，可通过移动左/右摇杆控制技能方向，"
    "如果左右摇杆同时移动，右摇杆优先控制方向。",
};

constexpr char kFlagsHelp[] =
    "\n\n独占：例：将指向技能关联左摇杆，勾选独占，移动左摇杆施法时英雄不会跟着移动，而是站在原地，"
    "适用于法师的技能预瞄。"
    "\n\n反向：选择后技能方向会与摇杆方向相反。例：王者荣耀里的云隼，将二技能设置为左摇杆关联，勾选反向，"
    "可使云隼的前进方向与左摇杆移动方向一致。";

}  // namespace

StickLinkForm::StickLinkForm(Sheet& sheet) : sheet_(sheet) {
    addHeading(sheet, 68, "半径");
    radius_ = sheet.add<StepperRow>(StepperRow::wide(149), StepperRow::kStrength, valuesOf(stick_).radius);
    radius_->onChange([this](int radius) { valuesOf(stick_).radius = radius; });

    exclusive_ = addCheckBox(sheet, {78, 320, 140, 64}, "独占");
    exclusive_->onToggle([this](bool checked) { valuesOf(stick_).exclusive = checked; });
    reverse_ = addCheckBox(sheet, {336, 320, 140, 64}, "反向");
    reverse_->onToggle([this](bool checked) { valuesOf(stick_).reverse = checked; });

    sheet.addHelp({440, 494, 576});
}

void StickLinkForm::load(LinkedStick stick, int radius, int jsLink) {
    valuesOf(stick) = {radius, (jsLink & stick_link::kExclusive) != 0, (jsLink & stick_link::kReverse) != 0};
}

void StickLinkForm::select(LinkedStick stick) {
    stick_ = stick;
    const Values& values = valuesOf(stick);
    radius_->setValue(values.radius);
    exclusive_->setSelected(values.exclusive);
    reverse_->setSelected(values.reverse);
    sheet_.setHelpText(std::string(kPurposes[static_cast<int>(stick)]) + kFlagsHelp);
}

int StickLinkForm::jsLink() const {
    return (stick_ == LinkedStick::Smart ? stick_link::kSmartBase : stick_link::kPlainBase) |
           (reverse_->isSelected() ? stick_link::kReverse : 0) |
           (exclusive_->isSelected() ? stick_link::kExclusive : 0);
}

}  // namespace nv
