#include "ui/panels/macro/macro_timing_sheet.h"

#include <fmt/core.h>

#include <utility>

#include "ui/forms/form_controls.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr StepperRow::Range kTicks{1, 255};
/// What the player is told that one tick of the engine lasts.
constexpr double kSecondsPerTick = 0.015;
constexpr double kRowMargin = 80;

std::string ticksAsSeconds(int ticks) {
    return fmt::format("{:.3f}", ticks * kSecondsPerTick);
}

}  // namespace

MacroTimingSheet::MacroTimingSheet(double top, const NVCFGSubPropertyMacro& action) {
    const Scale u = Scale::editor();
    setFrame({0, u(top), longSide(), u(kHeight)});
    setBackgroundColor(colors::kDeepSurface.withAlpha(0.95));
    interval_ = addRow(kRowMargin, "与上一动作间隔时间", action.wait_time);
    duration_ = addRow(u.toUnits(longSide()) / 2 + kRowMargin, "当前动作持续时间", action.duration);
    addBox(*this, {0, u(kHeight) - kHairline, longSide(), kHairline}, colors::kDimText);
}

StepperRow* MacroTimingSheet::addRow(double left, std::string title, int ticks) {
    const Scale u = Scale::editor();
    addLabel(*this, u(left, 30, 400, 40), std::move(title), u.font(37), Color::white());
    auto* row = add<StepperRow>(StepperRow::timing(left), kTicks, ticks, ticksAsSeconds);
    row->addEndCaptions(173, "快", "慢");
    row->addUnit("秒");
    return row;
}

void MacroTimingSheet::save(NVCFGSubPropertyMacro& action) const {
    action.wait_time = interval_->value();
    action.duration = duration_->value();
}

}  // namespace nv
