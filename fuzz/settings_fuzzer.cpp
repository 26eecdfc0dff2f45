// The input is settings.plist: read at the start, used, changed and read again.

#include <nlohmann/json.hpp>

#include "config/preferences.h"
#include "platform/core/property_list.h"
#include "support/harness.h"

namespace nv::fuzz {

void runInput(std::string_view input) {
    // Most inputs end here, and are spared the files.
    if (!platform::parseKeyedArchive(input)) {
        return;
    }
    startAfresh();
    putFile("Documents/settings.plist", input);
    restartLibrary();
    const bool iconsVisible = preferences().settings().getSwitchIconVisibility();
    const int tutorialSteps = preferences().settings().getTutorailFlow();
    const auto strategyDate = preferences().strategy().getStrategyDate();
    const auto userId = preferences().account().getUserId();
    preferences().account().getUserSign();

    preferences().settings().saveSwitchIconVisibility(!iconsVisible);
    restartLibrary();
    require(preferences().settings().getSwitchIconVisibility() != iconsVisible, "a change lasts");
    require(preferences().settings().getTutorailFlow() == tutorialSteps &&
                preferences().strategy().getStrategyDate() == strategyDate &&
                preferences().account().getUserId() == userId,
            "a change leaves the other settings alone");
}

}  // namespace nv::fuzz
