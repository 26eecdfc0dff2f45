#pragma once

#include <optional>

#include "ui/property/stick/stick_sheet.h"
#include "ui/property/stick/switch_keys.h"

namespace nv {

/// The page of a stick, or of WASD, that works the game's own joystick. The radius-switch keys, the shield key and
/// the reset radius are in force only while the advanced block is open.
class JoystickSheet : public StickSheet {
public:
    JoystickSheet(Size paneSize, EditorFrame& editor, const KeyNaming& naming);

    /// For the delayed response and the reset radius, whose ranges start at 0.
    void setMinusStop(int stop);

    void load(const NVCFGPropertyJS& stick) override;
    void save(NVCFGPropertyJS& stick) const override;

private:
    void fillAdvancedBlock(View& block, EditorFrame& editor, const KeyNaming& naming);

    StepperRow* radius_;
    StepperRow* delay_;
    std::optional<SwitchKeys> switchKeys_;
    KeySlot* shieldKey_ = nullptr;
    StepperRow* resetRadius_ = nullptr;
};

}  // namespace nv
