#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <memory>

#include "platform/application/keyboard_router.h"
#include "platform/application/overlay_surface.h"
#include "platform/application/pointer_router.h"

namespace nv::platform {

class SurfaceEvents;

/// Our place in a game's Qt application: finds the main window, follows it, and sees its input first.
/// Internal to the platform layer.
class Attachment : public QObject {
public:
    /// For a Qt application that is starting. Does nothing unless it has a GUI and runs on the Qt that we were built
    /// with; either way the game's children do not inherit our preload. The attachment ends with it.
    static void create();

    /// Null in a process without a GUI or on another Qt.
    static Attachment* current();

    /// Null until the game has shown it.
    static QWindow* mainWindow();

private:
    Attachment();
    ~Attachment() override;

    bool eventFilter(QObject* receiver, QEvent* event) override;
    bool filter(QObject& receiver, QEvent& event);
    void windowDidChange(QWindow& window, QEvent::Type change);
    void adopt(QWindow& window);
    void follow();
    void setActive(bool active);
    /// Our part has stopped for good: the game's window is seen as the game draws it.
    void withdraw();

    QPointer<QWindow> mainWindow_;
    std::unique_ptr<OverlaySurface> surface_;
    std::unique_ptr<SurfaceEvents> surfaceEvents_;
    PointerRouter pointer_;
    KeyboardRouter keyboard_;
    bool active_ = false;
};

}  // namespace nv::platform
