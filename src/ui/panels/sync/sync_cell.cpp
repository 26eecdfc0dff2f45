#include "ui/panels/sync/sync_cell.h"

#include "config/paths.h"
#include "ui/forms/form_controls.h"
#include "ui/widgets/light_controls.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/relative_time.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

const char* pictureOf(ConfigVersion version) {
    return version == ConfigVersion::KeyboardMouse ? "cloud_sync_keyboard"
           : version == ConfigVersion::Keypad      ? "cloud_sync_banbing"
                                                   : "cloud_sync_gamepad";
}

}  // namespace

NVCFGCloudSysnCell::NVCFGCloudSysnCell(const NVCFGCloudSync& data, double width) {
    const Scale u = Scale::editor();
    stateImage_ = add<ImageView>(u(28, 19, 68, 68));
    updateState(data.isChecked);

    const Rect title{116, 35, u.toUnits(longSide() / 2) - 560, 40};
    const Rect age{title.right() + 20, 35, 200, 40};
    addLabel(*this, u(title), legacyTitle(data.title), u.font(37), Color::rgb(20, 20, 22));
    if (!data.timestick.empty()) {
        addLabel(*this, u(age), NVUtils::getTimeBeforeInfo(data.timestick), u.font(30), colors::kFaintText,
                 TextAlignment::Right);
    }
    addPicture(*this, u(age.right() + 10, 27, 75, 50), pictureOf(data.version));
    addBox(*this, {u(28), u(kHeight) - kHairline, width - u(28), kHairline}, Color::black(0.1));
}

void NVCFGCloudSysnCell::updateState(bool checked) {
    stateImage_->setImage(NVUtils::getImgaeFromBundle(checked ? "cloud_sync_select_on" : "cloud_sync_select_off"));
}

}  // namespace nv
