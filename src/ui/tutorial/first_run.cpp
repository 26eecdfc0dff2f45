#include "ui/tutorial/first_run.h"

#include "platform/core/user_defaults.h"

namespace nv {
namespace {

using platform::UserDefaults;

constexpr std::string_view kTutorialKey = "isFirstDown";
constexpr std::string_view kAnchorXKey = "firstPointA_x";
constexpr std::string_view kAnchorYKey = "firstPointA_y";

}  // namespace

bool isTutorialPending() {
    return !isTutorialFlagStored() || UserDefaults::boolean(kTutorialKey);
}

void dismissTutorial() {
    UserDefaults::setText(kTutorialKey, "0");
}

bool isTutorialFlagStored() {
    return UserDefaults::contains(kTutorialKey);
}

Point tutorialAnchor(Point demoKeyCenter) {
    const Point firstPointA{UserDefaults::number(kAnchorXKey), UserDefaults::number(kAnchorYKey)};
    const bool isRemembered = firstPointA != Point{};
    if (isTutorialFlagStored()) {
        return isRemembered ? firstPointA : demoKeyCenter;
    }
    if (!isRemembered) {
        UserDefaults::setNumber(kAnchorXKey, static_cast<float>(demoKeyCenter.x));
        UserDefaults::setNumber(kAnchorYKey, static_cast<float>(demoKeyCenter.y));
    }
    return demoKeyCenter;
}

}  // namespace nv
