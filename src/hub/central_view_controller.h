#pragma once

#include <set>

#include "hub/configuration/configuration_applier.h"
#include "hub/hosting/editor_host.h"
#include "hub/hosting/game_news.h"
#include "hub/hosting/menu_host.h"
#include "hub/hosting/web_host.h"
#include "hub/link/controller_link.h"
#include "hub/link/report_decoder.h"
#include "hub/overlay/floating_logo.h"
#include "net/bridge/hub_message.h"
#include "platform/views/screen.h"

namespace nv {

/// The hub: owns everything that the overlay does, and passes on what concerns more than one of its parts.
///
/// A report travels from the link through the decoder to the mapping driver, whose engine puts touches into the touch
/// table on the next frame.
class NVCentralViewController final : public ControllerLinkDelegate, public HotKeyDelegate {
public:
    /// Builds the overlay in the window and starts the ticks.
    explicit NVCentralViewController(platform::Window& window);

    void viewDidAppear() { configurations_.reloadCurrentNVC(); }
    void startScanBluetooth() { link_.startScanBluetooth(); }

    /// The point is on the landscape screen.
    bool shouldReceiveTouchAtWindowPoint(Point point) const;
    bool wantsWindowToBecomeKey() const { return panels_.wantsWindowToBecomeKey(); }

private:
    void linkDidConnect() override;
    void linkDidEnd() override;
    void linkDidReceiveReport(const InputReport& report) override;
    void linkDidChangeKind() override;

    void onSelecteButtonOn() override;
    void onThumbLButtonOn() override { icons_.toggle(); }

    void installEventHook();
    void registNotification();
    void notice(const HubMessage& message);
    void screenDidChange();
    void checkOrientation();
    void hideFloatingWindow();
    void showTouchFeedback();
    void preparePicturesAhead();
    void prepareMenuAhead();

    // Those with a view lie above one another in this order.
    View& view_;
    FlyMouseCursor cursor_{view_};
    FloatingLogo logo_{view_, [this] { onSelecteButtonOn(); }};
    TouchMarkers markers_{view_};
    PanelHost panels_{view_, cursor_};
    KeyIcons icons_{view_, panels_};
    MessageHost messages_{view_, panels_};
    WebHost web_{panels_};
    StrategyHost strategy_{panels_, icons_, web_};
    GameNews news_{panels_, messages_, strategy_};

    TouchTable touches_{markers_};
    MappingDriver mapping_{touches_, panels_, cursor_, [this] { showTouchFeedback(); }};
    ConfigurationApplier configurations_{mapping_, icons_, messages_};
    ImportHost import_{panels_, icons_, configurations_, web_};
    EditorHost editor_{panels_, icons_, configurations_, import_};
    ReportDecoder decoder_{*this};
    ControllerLink link_{*this, messages_};
    MenuHost menu_{panels_, {icons_, configurations_, link_, web_, strategy_, editor_, import_}};

    /// The size that the overlay is laid out for, and how the screen lay when it last changed.
    Size landscapeSize_ = landscapeBounds().size();
    platform::Orientation orientation_ = platform::Screen::orientation();
    Timer hookTimer_;
    bool isMenuAhead_ = false;
    /// The kinds of controller whose tutorial has had its pictures decoded ahead.
    std::set<ControllerKind> tutorialsAhead_;
    Observation messageObservation_;
    Observation screenObservation_;
};

}  // namespace nv
