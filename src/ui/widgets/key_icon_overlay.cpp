#include "ui/widgets/key_icon_overlay.h"

#include "config/key_catalogue.h"
#include "config/preferences.h"
#include "ui/widgets/pictures.h"

namespace nv {
namespace {

constexpr double kIconSide = 60;

Image appliedPicture(int keyId) {
    return NVUtils::getImgaeFromBundle(
        NVCFGCenter::getApplyedResByKey(keyId, preferences().peripheralType(), preferences().lastDeviceName()));
}

bool controllerHasKey(int keyId) {
    return preferences().peripheralType() != ControllerKind::Gamepad ||
           NVCFGCenter::isKeyEnbleByGampad(keyId, preferences().lastDeviceName());
}

}  // namespace

NVFloatingKeyMappingIcon::NVFloatingKeyMappingIcon(Rect frame, int keyId) : ImageView(frame, appliedPicture(keyId)) {}

NVFloatingKeyMapping::NVFloatingKeyMapping() {
    setInteractive(false);
    forceHide();
}

void NVFloatingKeyMapping::show() {
    forceHide();
    removeAllSubviews();
    const NVCFGEntity* configuration = preferences().library().getCurrentNVC();
    if (!configuration) {
        return;
    }
    const Size iconSize = Scale::editor().size(kIconSide, kIconSide);
    for (const NVCFGPropertyKey& key : configuration->keyList) {
        if (key.show == 1 && controllerHasKey(key.key_id)) {
            // The icon's corner, not its centre, is on the key's spot, which leaves the game's own control in view.
            add<NVFloatingKeyMappingIcon>(Rect::at(screenPosition({key.x, key.y}), iconSize), key.key_id);
        }
    }
}

}  // namespace nv
