#include "hub/central_view_controller.h"

#include <utility>

#include "config/preferences.h"
#include "net/stats/event_tool.h"
#include "platform/core/environment.h"

namespace nv {
namespace {

using platform::Orientation;
using platform::Screen;

/// Older systems cannot turn the screen once the hook is in place, so the player gets time to do that first.
constexpr int kFirstSystemHookedAtOnce = 11;
constexpr int kSecondsToTurnScreen = 10;

/// Runs before any of the hub's parts is built, so that the start is reported ahead of whatever they report.
View& loadView(platform::Window& window) {
    postUserData(UsageAction::GameStarted, std::nullopt);
    View& view = *window.add(window.bounds());
    view.setAutoresizing({.width = true, .height = true});
    return view;
}

}  // namespace

NVCentralViewController::NVCentralViewController(platform::Window& window) : view_(loadView(window)) {
    installEventHook();
    checkOrientation();
    registNotification();
    NVEventTool::sharedNVEventTool().onStartEvent();
    // Without a controller only the logo leads to the menu. Its pictures are decoded while the finger is down.
    logo_.onTouchDown([this] { prepareMenuAhead(); });
}

void NVCentralViewController::installEventHook() {
    if (platform::isSystemAtLeast(kFirstSystemHookedAtOnce)) {
        TouchTable::swizzleSendEvent();
    } else {
        hookTimer_.startOnce(kSecondsToTurnScreen, &TouchTable::swizzleSendEvent);
        messages_.showToast("请在10秒内调整屏幕方位", kSecondsToTurnScreen);
    }
}

void NVCentralViewController::registNotification() {
    screenObservation_ = platform::kScreenDidChange.observe([this] { screenDidChange(); });
    // On a later turn: the sender may be the web view that the message closes.
    messageObservation_ = kHubMessageNotification.observe(
        [this](const HubMessage& message) { platform::post(guard([this, message] { notice(message); })); });
}

bool NVCentralViewController::shouldReceiveTouchAtWindowPoint(Point point) const {
    return panels_.shouldReceiveTouch(point) || logo_.contains(point);
}

void NVCentralViewController::linkDidConnect() {
    logo_.updateLogoState(true);
    icons_.setConnected(true);
    preparePicturesAhead();
}

void NVCentralViewController::linkDidEnd() {
    logo_.updateLogoState(false);
    icons_.setConnected(false);
    decoder_.reset();
    mapping_.dropInput();
}

void NVCentralViewController::linkDidReceiveReport(const InputReport& report) {
    decoder_.decode(report);
    // Captured keys must not play. But the engine repeats its last report, so it has to learn that all is let go.
    if (!preferences().keyEvents().enablePostKeyEvent() || report.isAtRest()) {
        mapping_.setDataCache(report);
    }
}

void NVCentralViewController::linkDidChangeKind() {
    hideFloatingWindow();
    configurations_.reloadCurrentNVC();
    // Only a controller that has connected tells its kind.
    preparePicturesAhead();
}

void NVCentralViewController::prepareMenuAhead() {
    if (!std::exchange(isMenuAhead_, true)) {
        menu_.preparePicturesAhead();
    }
}

/// A controller leads a player to the menu and to the tutorial of its kind, whose largest pictures would otherwise be
/// decoded as they first open. A game that no controller reaches never pays for them, and one that has had them
/// decoded once keeps them for as long as the cache of pictures does.
void NVCentralViewController::preparePicturesAhead() {
    prepareMenuAhead();
    if (tutorialsAhead_.insert(preferences().peripheralType()).second) {
        EditorHost::preparePicturesAhead();
    }
}

void NVCentralViewController::onSelecteButtonOn() {
    logo_.updateLogoBorder();
    markers_.hideAllDebugTouchPoints();
    menu_.triggerMenu();
}

void NVCentralViewController::notice(const HubMessage& message) {
    switch (message.action) {
        case HubMessage::Action::NvcCloud:
            configurations_.loadCloudNVC(message.path);
            break;
        case HubMessage::Action::YunImport:
            web_.onFullScreenClose();
            configurations_.importYunConfig(message.path);
            break;
        case HubMessage::Action::Toast:
            messages_.showToast(message.msg);
            break;
        case HubMessage::Action::SmobaTutorial:
            break;
    }
}

void NVCentralViewController::screenDidChange() {
    const bool resized = std::exchange(landscapeSize_, landscapeBounds().size()) != landscapeBounds().size();
    const bool turned = std::exchange(orientation_, Screen::orientation()) != Screen::orientation();
    if (resized) {
        icons_.followScreen();
        editor_.followScreen();
        import_.followScreen();
    }
    // The logo and a dialog that stays open lie on the window as it stands, so they follow it as it turns, even when
    // its longer side stays as long.
    if (resized || turned) {
        logo_.followScreen();
        panels_.followScreen();
    }
    if (turned) {
        checkOrientation();
    }
}

void NVCentralViewController::checkOrientation() {
    if (orientation_ != Orientation::LandscapeLeft && orientation_ != Orientation::LandscapeRight) {
        hideFloatingWindow();
        panels_.closeLandscapePanels();
    }
}

void NVCentralViewController::hideFloatingWindow() {
    menu_.hideMenu();
    icons_.hide();
    panels_.closeConfigurationPanels();
}

void NVCentralViewController::showTouchFeedback() {
    if (panels_.isOpen(Panel::Menu)) {
        logo_.showTouchAnim();
    }
}

}  // namespace nv
