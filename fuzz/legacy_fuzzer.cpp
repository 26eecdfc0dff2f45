// The input is a legacy file: converted for each kind of controller, played and imported.

#include <nlohmann/json.hpp>

#include "config/key_catalogue.h"
#include "config/legacy_config.h"
#include "config/preferences.h"
#include "platform/core/property_list.h"
#include "support/checked_engine.h"
#include "support/harness.h"

namespace nv::fuzz {

void runInput(std::string_view input) {
    // Most inputs end here, and are spared the files.
    if (!platform::parsePropertyList(input)) {
        return;
    }
    startAfresh();
    putFile("Documents/cfg/old.plist", input);
    const auto entity = oldCFG2NewNVC("old");
    if (!entity) {
        return;
    }
    play(*entity, ControllerKind::Gamepad);
    play(NVCFGCenter::gamepadEntity2KeyboardEntity(*entity), ControllerKind::KeyboardMouse);
    play(NVCFGCenter::gamepadEntity2bbEntity(*entity), ControllerKind::Keypad);

    require(preferences().library().doImportNVC(*entity), "whatever was converted can be written");
    restartLibrary();
    const NVCFGEntity* stored = preferences().library().getCurrentNVC();
    require(stored && stored->keyList.size() == entity->keyList.size(), "an import lasts");
}

}  // namespace nv::fuzz
