#include "hub/touches/mapping_driver.h"

#include "hub/touches/window_coordinates.h"
#include "platform/core/environment.h"
#include "platform/views/screen.h"

namespace nv {
namespace {

constexpr int kFirstSystemWithDisplayLink = 9;
constexpr double kTickWithoutDisplayLink = 0.01;

}  // namespace

MappingDriver::MappingDriver(TouchTable& touches, PanelHost& panels, FlyMouseCursor& cursor,
                             std::function<void()> touchBegan)
    : touches_(touches), panels_(panels), cursor_(cursor), touchBegan_(std::move(touchBegan)), nvMapping_(*this, [] {
          return platform::Screen::bounds().size();
      }) {
    initTimer();
}

void MappingDriver::initTimer() {
    const auto tick = [this] { onGamepadKeyEvent(); };
    if (platform::isSystemAtLeast(kFirstSystemWithDisplayLink)) {
        tick_.startOnEveryFrame(tick);
    } else {
        tick_.startRepeating(kTickWithoutDisplayLink, tick);
    }
}

void MappingDriver::load(const NVCFGEntity* configuration) {
    if (configuration) {
        nvMapping_.kx_file_parsing_new(*configuration);
    }
    cursor_.hide();
}

void MappingDriver::dropInput() {
    buffer_.initDataBuf();
    nvMapping_.dropInput();
    touches_.clearTouchList();
    cursor_.hide();
}

/// The send comes after the engine's turn, because a touch may press a button that loads another configuration.
void MappingDriver::onGamepadKeyEvent() {
    nvMapping_.T5_gpdata_process(buffer_);
    touches_.onExecuteTouchEvent();
}

void MappingDriver::onTouchBegin(int slot, float x, float y) {
    if (platform::Window* window = panels_.getMainWindow()) {
        touches_.begin(slot, *window, ios7pointTransform({x, y}));
        touchBegan_();
    }
}

void MappingDriver::onTouchMove(int slot, float x, float y) {
    touches_.move(slot, ios7pointTransform({x, y}));
}

void MappingDriver::onTouchEnd(int slot) {
    touches_.end(slot);
}

void MappingDriver::update_mouse_data(bool click, float x, float y, bool enable) {
    if (enable) {
        cursor_.show({x, y}, click);
    } else {
        cursor_.hide();
    }
}

}  // namespace nv
