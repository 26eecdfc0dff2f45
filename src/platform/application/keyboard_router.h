#pragma once

#include <QEvent>
#include <set>

#include "platform/core/notifications.h"

class QKeyEvent;
class QObject;
class QWindow;

namespace nv::platform {

/// Gives the main window's keys and input method to the overlay's focused view while there is one.
/// Internal to the platform layer.
class KeyboardRouter {
public:
    KeyboardRouter();

    static bool handles(QEvent::Type type);

    /// True when the receiver must not get the event.
    bool route(const QWindow& mainWindow, const QObject& receiver, QEvent& event);

private:
    bool routeKey(const QKeyEvent& event);

    /// The keys that went down in the overlay. A release goes where its press went, so no key sticks in the game.
    std::set<quint32> takenKeys_;
    Observation focusObservation_;
    Observation textObservation_;
};

}  // namespace nv::platform
