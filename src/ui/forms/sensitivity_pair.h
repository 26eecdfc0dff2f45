#pragma once

#include "ui/forms/stepper_row.h"

namespace nv {

/// The help text under the sensitivities of a view key, whether motion or the mouse turns it.
inline constexpr char kMotionViewHelp[] =
    "适用于刺激战场、全军出击等射击游戏，选择以后按住按键的同时晃动手柄，可以用体感控制视角。\n"
    "注：体感视角图标建议放在屏幕中心偏右视角控制区域，尽量不要和拾取列表、背包页面重叠，"
    "以防卡视角或误操作。\n\n"
    "右摇杆联动：勾选后，只要将右摇杆配置为视角模式，按住体感键时，也能通过右摇杆调整视角。"
    "例：绝地求生等吃鸡游戏中，将“小眼睛”设置为体感视角，按住按键后，可通过体感或右摇杆查看周围视野。";

struct Sensitivity {
    int horizontal = StepperRow::kDefaultStrength;
    int vertical = StepperRow::kDefaultStrength;
};

/// The left-right and up-down sensitivity rows at the top of a sheet, and the lock that makes them move together.
/// Locking copies nothing; the next change of either row does. It starts locked.
class SensitivityPair : public View {
public:
    SensitivityPair();

    /// What a row shows for a value as given.
    using Reading = int (*)(int given);
    static int asGiven(int given) { return given; }

    /// Shows each value as `shown` reads it, and locks exactly when they are equal as given, before they are read or
    /// the rows clamp them.
    void load(Sensitivity sensitivity, Reading shown = asGiven);

    /// Loads again what was loaded, with the player's changes since: the lock is derived anew.
    void reload() { load(remembered_, shown_); }

    Sensitivity value() const { return {horizontal_->value(), vertical_->value()}; }

    void setLocked(bool locked);

private:
    void addLock();
    void rowChanged(const StepperRow& row, int& remembered, StepperRow& partner);

    StepperRow* horizontal_;
    StepperRow* vertical_;
    Button* lock_ = nullptr;
    bool locked_ = true;
    /// As given, until the player changes a row.
    Sensitivity remembered_;
    Reading shown_ = asGiven;
};

}  // namespace nv
