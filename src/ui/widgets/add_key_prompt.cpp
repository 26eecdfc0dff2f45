#include "ui/widgets/add_key_prompt.h"

#include "config/preferences.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/dialog_controls.h"

namespace nv {

NVCFGDialogAddKey::NVCFGDialogAddKey() {
    const Scale u = Scale::editor();
    const bool isGamepad = preferences().peripheralType() == ControllerKind::Gamepad;

    View* box =
        addDialogBox(*this, colors::kVeil, centeredAcrossScreen(u(204), u.size(470, 522)), colors::kDialogSurface);
    addPicture(*box, u(190.5, 108, 89, 130), "floatingsetting_wait_click");
    addLabel(*box, u(54, 286, 362, 90), isGamepad ? "请按手柄上的按键进行添加" : "请按下键盘或鼠标按键进行添加",
             u.font(37), Color::white(), TextAlignment::Center);
    onTap([this] { notify(&NVCFGDialogAddKeyDelegate::onDialogAddKeyClose); });
}

}  // namespace nv
