#include "ui/forms/macro_actions.h"

#include "ui/widgets/macro_position.h"
#include "ui/widgets/scale.h"

namespace nv {

NVCFGSubPropertyMacro newMacroAction(int index) {
    const Point position = normalizedPosition(NVUtils::getMacroPosition(index).center());
    return {.x = static_cast<float>(position.x),
            .y = static_cast<float>(position.y),
            .type = MacroActionType::Tap,
            .wait_time = 2,
            .duration = 2};
}

NVCFGPropertyMacro& makeMacroKey(NVCFGFloatingItem& key) {
    if (!key.propertyMacro) {
        key.propertyMacro = {.key_id = key.key_id, .macro_keys = {newMacroAction(0)}};
    }
    key.key_type = NVCFGFloatingItem::Record::Macro;
    key.propertyKey.reset();
    return *key.propertyMacro;
}

}  // namespace nv
