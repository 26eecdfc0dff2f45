#pragma once

#include <optional>

#include "ui/forms/sensitivity_pair.h"
#include "ui/property/stick/stick_sheet.h"
#include "ui/property/stick/switch_keys.h"

namespace nv {

/// The stick turns the camera. Its sensitivity-switch keys are in force only while the advanced block is open.
class ViewModeSheet : public StickSheet {
public:
    ViewModeSheet(Size paneSize, EditorFrame& editor, const KeyNaming& naming);

    void load(const NVCFGPropertyJS& stick) override;
    void save(NVCFGPropertyJS& stick) const override;

private:
    SensitivityPair* sensitivity_;
    std::optional<SwitchKeys> switchKeys_;
};

/// The stick presses four keys, and there is nothing to set.
class KeyModeSheet : public StickSheet {
public:
    explicit KeyModeSheet(Size paneSize);

    void save(NVCFGPropertyJS& stick) const override;
};

/// The stick aims a skill, and casts it when it springs back.
class DirectionModeSheet : public StickSheet {
public:
    explicit DirectionModeSheet(Size paneSize);

    void load(const NVCFGPropertyJS& stick) override;
    void save(NVCFGPropertyJS& stick) const override;

private:
    StepperRow* radius_;
};

}  // namespace nv
