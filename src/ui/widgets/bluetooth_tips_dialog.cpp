#include "ui/widgets/bluetooth_tips_dialog.h"

#include <algorithm>

#include "ui/widgets/dialog_controls.h"
#include "ui/widgets/pictures.h"

namespace nv {
namespace {

constexpr Size kAnimationShape{1334, 750};

/// As large as the area allows, at its top and centred across it.
Rect animationFrame(Rect area) {
    const double fit = std::min(area.width / kAnimationShape.width, area.height / kAnimationShape.height);
    const Size size = kAnimationShape * fit;
    return Rect::at({area.center().x - size.width / 2, area.y}, size);
}

}  // namespace

NVFloatingDialog4BLETips::NVFloatingDialog4BLETips() {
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
    card->add<ImageView>(animationFrame(u(50, 117, width - 100, height - 137)),
                         NVUtils::getGifFromBundle("tutorial_OS11_ble_connect_error"));
}

}  // namespace nv
