#pragma once

#include <functional>
#include <string>

#include "config/records.h"
#include "ui/widgets/toolkit.h"

namespace nv {

/// A minus button, a slider, a plus button and a value box.
///
/// The slider is the model. Its range is the only check of a stored value, a drag leaves a fraction that a step
/// keeps, and whatever is shown or reported is the whole part.
///
///     radius_ = sheet.add<StepperRow>(StepperRow::wide(149), StepperRow::kStrength, 63);
class StepperRow : public View {
public:
    struct Range {
        int minimum = 0;
        int maximum = 0;
    };

    /// The range of radii, sensitivities and swipe lengths, and where they start. Above its top they play as the top.
    static constexpr Range kStrength{kWeakest, kStrongest};
    static constexpr int kDefaultStrength = 63;

    struct Layout {
        Rect minus;
        Rect slider;
        Rect plus;
        Rect value;
        /// Between the value box and its unit.
        double unitGap = 40;

        constexpr Layout withValueTop(double top) const {
            Layout layout = *this;
            layout.value.y = top;
            return layout;
        }
    };

    /// The left edges of a compact row's controls.
    struct Columns {
        double minus = 0;
        double slider = 0;
        double plus = 0;
        double value = 0;
    };

    /// The row under a sheet's heading, by the top of its slider.
    static constexpr Layout wide(double top) {
        return {{76, top + 5, 63, 63}, {175, top, 444, 64}, {653, top + 5, 63, 63}, {757, top + 8, 104, 57}};
    }

    /// The row that shares its line with something else, by the top of its buttons.
    static constexpr Layout compact(Columns left, double top) {
        return {{left.minus, top, 57, 57},
                {left.slider, top - 5, 265, 64},
                {left.plus, top, 57, 57},
                {left.value, top, 104, 57}};
    }

    /// One of the two rows of a macro action's timing, by its left edge.
    static constexpr Layout timing(double left) {
        return {
            {left, 100, 63, 63}, {left + 93, 100, 430, 63}, {left + 553, 100, 63, 63}, {left + 664, 103, 104, 57}, 2.5};
    }

    using Format = std::string (*)(int value);
    static std::string wholeNumber(int value);
    /// Steps of 0.03 s, each of which is kDurationPerStep in a record's `duration`.
    static std::string seconds(int value);
    static constexpr int kDurationPerStep = 2;

    StepperRow(const Layout& layout, Range range, int start, Format format = wholeNumber);

    /// Reports the player's steps and drags, never a value set from code.
    void onChange(std::function<void(int value)> handler) { onChange_ = std::move(handler); }

    int value() const { return static_cast<int>(slider_->value()); }
    void setValue(int value) { show(static_cast<float>(value)); }

    /// Puts the thumb exactly where the other row's is.
    void follow(const StepperRow& other) { show(other.slider_->value()); }

    /// The minus button stops here instead of at the minimum, which a drag still reaches.
    void setMinusStop(int stop) { minusStop_ = static_cast<float>(stop); }

    /// Small words under the two buttons.
    void addEndCaptions(double top, std::string low, std::string high);
    /// A word after the value box.
    void addUnit(std::string unit);

private:
    Rect place(Rect frame) const;
    void show(float value);
    void onSliderValueChanged(float value);

    Layout layout_;
    Format format_;
    float minusStop_;
    Slider* slider_;
    Label* valueBox_;
    std::function<void(int value)> onChange_;
};

}  // namespace nv
