#include "ui/widgets/bluetooth_tips_dialog.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/scene_animation_view.h"
#include "ui/widgets/dialog_controls.h"
#include "ui/widgets/pictures.h"

namespace nv {
namespace {

using platform::SceneAnimationView;

/// The scene's size, in the units of its drawing, in which the rest is placed.
constexpr Size kAnimationShape{667, 375};
/// The top left of the menu's sheet once it has risen, and of the switch and the ring on the sheet.
constexpr Point kRisenSheet{103.5, 105};
constexpr Point kSwitchOnSheet{180, 63};
constexpr Point kRingOnSheet{175, 55};
/// Where the fingertip is in the hand's picture.
constexpr Point kFingertip{10, 6};
/// The scene's sky, which stands in for it while its pictures are decoded.
constexpr Color kSky = Color::rgb(0x1b, 0x2a, 0x41);

/// A moment of the animation. Its steps glide to it from the moment before, and share its seconds.
struct Pose {
    double seconds = 0;
    int steps = 1;
    /// How far the sheet is below its risen place.
    double sheetDrop = 0;
    Point fingertip;
    bool isPressed = false;
    bool isOn = false;
};

/// The finger pulls the menu up, presses the Bluetooth switch and lets go.
constexpr std::array kPoses{
    Pose{.seconds = 0.7, .sheetDrop = 250, .fingertip = {400, 345}},
    Pose{.seconds = 0.56, .steps = 7, .fingertip = {400, 110}},
    Pose{.seconds = 0.3, .fingertip = {400, 110}},
    Pose{.seconds = 0.32, .steps = 4, .fingertip = {338, 238}},
    Pose{.seconds = 0.3, .fingertip = {338, 238}, .isPressed = true},
    Pose{.seconds = 0.3, .fingertip = {338, 238}, .isPressed = true, .isOn = true},
    Pose{.seconds = 0.24, .steps = 3, .fingertip = {420, 300}, .isOn = true},
    Pose{.seconds = 1.4, .fingertip = {420, 300}, .isOn = true},
};

std::vector<SceneAnimationView::Step> stepsOf(const NVFloatingDialog4BLETips::Artwork& artwork) {
    std::vector<SceneAnimationView::Step> steps;
    Pose before = kPoses.front();
    for (const Pose& pose : kPoses) {
        for (int step = 1; step <= pose.steps; ++step) {
            const double share = static_cast<double>(step) / pose.steps;
            const Point sheet = kRisenSheet + Point{0, std::lerp(before.sheetDrop, pose.sheetDrop, share)};
            const Point fingertip{std::lerp(before.fingertip.x, pose.fingertip.x, share),
                                  std::lerp(before.fingertip.y, pose.fingertip.y, share)};
            steps.push_back({pose.seconds / pose.steps,
                             {{artwork.sheet, sheet},
                              {pose.isOn ? artwork.switchOn : Image(), sheet + kSwitchOnSheet},
                              {pose.isPressed ? artwork.ring : Image(), sheet + kRingOnSheet},
                              {artwork.hand, fingertip - kFingertip}}});
        }
        before = pose;
    }
    return steps;
}

/// As large as the area allows, at its top and centred across it.
Rect animationFrame(Rect area) {
    const double fit = std::min(area.width / kAnimationShape.width, area.height / kAnimationShape.height);
    const Size size = kAnimationShape * fit;
    return Rect::at({area.center().x - size.width / 2, area.y}, size);
}

}  // namespace

NVFloatingDialog4BLETips::Artwork NVFloatingDialog4BLETips::Artwork::read() {
    constexpr std::string_view kScene = "tutorial_OS11_ble_connect_error";
    const auto part = [&](std::string_view name) {
        return NVUtils::readImageFromBundle(std::string(kScene) + "_" + std::string(name));
    };
    return {NVUtils::readImageFromBundle(kScene), part("sheet"), part("switch_on"), part("ring"), part("hand")};
}

NVFloatingDialog4BLETips::NVFloatingDialog4BLETips(const Artwork& artwork) {
    const Scale u = Scale::dialog();
    const Rect frame = largeDialogFrame();
    const double width = u.toUnits(frame.width);
    const double height = u.toUnits(frame.height);

    auto* card = add<MessageCard>(frame, u(width - 45, 5, 40, 40),
                                  [this] { notify(&NVDialog4BLE4TipsDelegate::onDialogBLE4TipsClose); });
    card->addTitle(20, "蓝牙未开启");
    addLabel(*card, u(50, 62, width - 100, 40),
             "连接手柄需要开启蓝牙，请上划屏幕底部，在菜单栏中将蓝牙打开。\n如果已经打开，请关闭蓝牙重新打开。",
             u.font(16), MessageCard::kTextColor);
    card->add<SceneAnimationView>(animationFrame(u(50, 117, width - 100, height - 137)), artwork.scene,
                                  stepsOf(artwork))
        ->setBackgroundColor(kSky);
}

}  // namespace nv
