#include "ui/forms/stepper_row.h"

#include <fmt/core.h>

#include <algorithm>
#include <utility>

#include "ui/forms/form_controls.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr float kSecondsPerStep = 0.03F;
constexpr double kCaptionSide = 24;

Rect boundsOf(const StepperRow::Layout& layout) {
    const double bottom = std::max({layout.minus.bottom(), layout.slider.bottom(), layout.value.bottom()});
    return {layout.minus.x, layout.slider.y, layout.value.right() - layout.minus.x, bottom - layout.slider.y};
}

}  // namespace

std::string StepperRow::wholeNumber(int value) {
    return std::to_string(value);
}

std::string StepperRow::seconds(int value) {
    return fmt::format("{:.2f}", static_cast<float>(value) * kSecondsPerStep);
}

StepperRow::StepperRow(const Layout& layout, Range range, int start, Format format)
    : View(Scale::editor()(boundsOf(layout))),
      layout_(layout),
      format_(format),
      minusStop_(static_cast<float>(range.minimum)) {
    const Scale u = Scale::editor();
    addPictureButton(*this, u(place(layout.minus)), "vantamap_btn_decrease", [this] {
        if (slider_->value() > minusStop_) {
            onSliderValueChanged(slider_->value() - 1);
        }
    });

    slider_ = add<Slider>(u(place(layout.slider)), range.minimum, range.maximum);
    slider_->setMinimumTrackColor(colors::kAccent);
    slider_->onChange([this](float value) { onSliderValueChanged(value); });

    addPictureButton(*this, u(place(layout.plus)), "vantamap_btn_increase", [this] {
        if (slider_->value() < slider_->maximum()) {
            onSliderValueChanged(slider_->value() + 1);
        }
    });

    valueBox_ = addValueBox(*this, place(layout.value));
    setValue(start);
}

void StepperRow::addEndCaptions(double top, std::string low, std::string high) {
    const Scale u = Scale::editor();
    const auto addCaption = [&](const Rect& button, std::string text) {
        const Rect frame{button.center().x - kCaptionSide / 2, top, kCaptionSide, kCaptionSide};
        addLabel(*this, u(place(frame)), std::move(text), u.font(kCaptionSide), colors::kHelpText,
                 TextAlignment::Center);
    };
    addCaption(layout_.minus, std::move(low));
    addCaption(layout_.plus, std::move(high));
}

void StepperRow::addUnit(std::string unit) {
    const Scale u = Scale::editor();
    const Rect frame{layout_.value.right() + layout_.unitGap, layout_.value.y, 40, layout_.value.height};
    addLabel(*this, u(place(frame)), std::move(unit), u.font(37), Color::white(), TextAlignment::Center);
}

/// From the parent's design units to the row's own.
Rect StepperRow::place(Rect frame) const {
    return Rect::at(frame.origin() - boundsOf(layout_).origin(), frame.size());
}

void StepperRow::show(float value) {
    slider_->setValue(value);
    valueBox_->setText(format_(this->value()));
}

void StepperRow::onSliderValueChanged(float value) {
    show(value);
    if (onChange_) {
        onChange_(this->value());
    }
}

}  // namespace nv
