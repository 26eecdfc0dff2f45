#include "ui/menu/floating_button.h"

#include <cmath>

#include "platform/views/screen.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Color kHighlightedBackgroundColor = Color::rgb(0, 116, 255, 0.6);

// In menu units.
constexpr double kTitleFontSize = 9;
/// To the right of the title, so that rounding never cuts it.
constexpr double kTitleSlack = 20;

/// Above the picture and below the title, in points.
constexpr double kMargin = 4;

double floorToPixel(double points) {
    const double density = platform::Screen::density();
    return std::floor(points * density) / density;
}

}  // namespace

NVFloatingButton::NVFloatingButton(Rect frame, std::string title, Image image) : Button(frame) {
    const Font font = Scale::menu().font(kTitleFontSize);
    titleSize_ = platform::measureText(title, font);
    setFont(font);
    setTitle(std::move(title));
    setTitleAlignment(TextAlignment::Left);
    setImage(std::move(image));
    setFillColor(kHighlightedBackgroundColor, ButtonState::Highlighted);
    setFillColor(kHighlightedBackgroundColor, ButtonState::Selected);
}

Rect NVFloatingButton::titleRect(Rect bounds) const {
    const double slack = Scale::menu()(kTitleSlack);
    const Size size{std::ceil(titleSize_.width + slack), std::ceil(titleSize_.height)};
    const Point origin{floorToPixel((bounds.width - size.width + slack) / 2),
                       bounds.height - size.height - floorToPixel(kMargin)};
    return Rect::at(origin, size);
}

Rect NVFloatingButton::imageRect(Rect bounds) const {
    const Size size = Scale::menu()(currentImage().size());
    const double band = bounds.height - titleRect(bounds).height - 2 * kMargin;
    return Rect::at({floorToPixel((bounds.width - size.width) / 2), floorToPixel(kMargin + (band - size.height) / 2)},
                    size);
}

}  // namespace nv
