#include "hub/touches/touch_markers.h"

#include <algorithm>
#include <array>

#include "config/preferences.h"

namespace nv {
namespace {

constexpr double kDiameter = 10;
constexpr double kBorderWidth = 2;
constexpr double kAlpha = 0.8;
constexpr std::array kColors{Color{0, 0, 1, kAlpha}, Color{0, 1, 0, kAlpha}, Color{1, 0, 0, kAlpha},
                             Color{0, 0, 0, kAlpha}, Color{1, 0, 1, kAlpha}};

}  // namespace

TouchMarkers::TouchMarkers(View& parent) {
    for (const Color& color : kColors) {
        View* marker = parent.add<ImageView>(Rect{0, 0, kDiameter, kDiameter});
        marker->setBackgroundColor(color);
        marker->setBorder(kBorderWidth, Color::white(kAlpha));
        marker->setCornerRadius(kDiameter / 2);
        marker->setHidden(true);
        imgPointList_.push_back(marker);
    }
}

void TouchMarkers::attach(const platform::Touch& touch) {
    if (View* marker = getImageView()) {
        mappingDict_[touch.id()] = marker;
        updatePosition(touch);
    }
}

void TouchMarkers::updatePosition(const platform::Touch& touch) {
    if (const auto found = mappingDict_.find(touch.id()); found != mappingDict_.end()) {
        found->second->setCenter(touch.location());
    }
}

void TouchMarkers::detach(const platform::Touch& touch) {
    if (const auto entry = mappingDict_.extract(touch.id())) {
        entry.mapped()->setHidden(true);
    }
}

void TouchMarkers::hideAllDebugTouchPoints() {
    for (View* marker : imgPointList_) {
        marker->setHidden(true);
    }
    // The markers are free again, and the touches that had them must not move them away from their next owners.
    mappingDict_.clear();
}

View* TouchMarkers::getImageView() {
    const auto free = std::ranges::find_if(imgPointList_, &View::isHidden);
    if (!preferences().settings().enableDebugTouch() || free == imgPointList_.end()) {
        return nullptr;
    }
    (*free)->setHidden(false);
    (*free)->bringToFront();
    return *free;
}

}  // namespace nv
