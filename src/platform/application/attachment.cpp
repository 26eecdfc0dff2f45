#include "platform/application/attachment.h"

#include <qpa/qwindowsysteminterface_p.h>

#include <QGuiApplication>
#include <QLibraryInfo>
#include <algorithm>
#include <cstring>
#include <ranges>
#include <string>
#include <utility>

#include "platform/application/application.h"
#include "platform/application/game_window.h"
#include "platform/application/preload.h"
#include "platform/core/leaving.h"
#include "platform/core/log.h"
#include "platform/core/run_loop.h"
#include "platform/core/withdrawal.h"
#include "platform/views/screen.h"

namespace nv::platform {
namespace {

Attachment* instance = nullptr;

/// What we reach into of Qt's private parts is laid out differently in each release, so a game that brings a Qt of
/// its own is left as it is. Both of its answers count: a Qt may be built to name itself otherwise.
bool runsOnOurQt() {
    const char* named = qVersion();
    const QVersionNumber library = QLibraryInfo::version();
    const bool isNamedOurs = std::strcmp(named, QT_VERSION_STR) == 0;
    if (isNamedOurs && library == QVersionNumber(QT_VERSION_MAJOR, QT_VERSION_MINOR, QT_VERSION_PATCH)) {
        return true;
    }
    const std::string theirs = isNamedOurs ? library.toString().toStdString() : named;
    log("stays out of this game: it runs on Qt {}, and this build is for Qt {}", theirs, QT_VERSION_STR);
    return false;
}

/// Dialogs, splash screens and menus may well come first.
bool canBeMainWindow(const QWindow& window) {
    return window.isExposed() && window.isTopLevel() && window.type() == Qt::Window && !window.transientParent();
}

/// A game may show its new main window before it hides the old one. If it shows more than one, the newest is the
/// likelier replacement.
QWindow* successorOf(const QWindow& mainWindow) {
    const QWindowList windows = QGuiApplication::topLevelWindows();
    const auto found = std::ranges::find_if(windows | std::views::reverse, [&](const QWindow* window) {
        return window != &mainWindow && canBeMainWindow(*window);
    });
    return found == std::ranges::rend(windows) ? nullptr : *found;
}

/// The filter sees every event of the game, so most must leave it at once.
bool isOfInterest(QEvent::Type type) {
    switch (type) {
        case QEvent::Expose:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Hide:
        case QEvent::WindowStateChange:
            return true;
        default:
            return PointerRouter::handles(type) || KeyboardRouter::handles(type);
    }
}

using SystemEvent = QWindowSystemInterfacePrivate::WindowSystemEvent;

/// The window that the event is for, of those that the window system tells of a window that it shows.
const QWindow* windowOf(const SystemEvent& event) {
    using Private = QWindowSystemInterfacePrivate;
    switch (event.type) {
        case Private::Expose:
            return static_cast<const Private::ExposeEvent&>(event).window;
        case Private::Paint:
            return static_cast<const Private::PaintEvent&>(event).window;
        case Private::GeometryChange:
            return static_cast<const Private::GeometryChangeEvent&>(event).window;
        case Private::Enter:
            return static_cast<const Private::EnterEvent&>(event).enter;
        case Private::Leave:
            return static_cast<const Private::LeaveEvent&>(event).leave;
        case Private::ActivatedWindow:
            return static_cast<const Private::ActivatedWindowEvent&>(event).activated;
        case Private::WindowStateChanged:
            return static_cast<const Private::WindowStateChangedEvent&>(event).window;
        default:
            return nullptr;
    }
}

}  // namespace

void Attachment::create() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        return;
    }
    stopPreloadingChildren();
    if (!runsOnOurQt()) {
        return;
    }
    beginWorkHere();
    instance = new Attachment;
    qAddPostRoutine([] { delete std::exchange(instance, nullptr); });
    whenWithdrawn([] {
        if (instance) {
            instance->withdraw();
        }
    });
}

Attachment* Attachment::current() {
    return instance;
}

QWindow* Attachment::mainWindow() {
    return instance ? instance->mainWindow_.data() : nullptr;
}

/// What Qt does with the window system's events for our surface, as it shows, moves or exposes it, is a use of Qt of
/// ours, as a paint is: an exit() that begins on another thread meanwhile waits for it, and once exit() has begun Qt
/// hands on none of them. The game's own events go on as without us.
class SurfaceEvents : public QWindowSystemEventHandler {
public:
    explicit SurfaceEvents(const std::unique_ptr<OverlaySurface>& surface) : surface_(surface) {
        QWindowSystemInterfacePrivate::installWindowSystemEventHandler(this);
    }
    SurfaceEvents(const SurfaceEvents&) = delete;
    SurfaceEvents& operator=(const SurfaceEvents&) = delete;
    ~SurfaceEvents() override { QWindowSystemInterfacePrivate::removeWindowSystemEventhandler(this); }

    bool sendEvent(SystemEvent* event) override {
        if (!surface_ || windowOf(*event) != surface_.get()) {
            return QWindowSystemEventHandler::sendEvent(event);
        }
        unlessExiting([&] { QWindowSystemEventHandler::sendEvent(event); });
        return true;
    }

private:
    const std::unique_ptr<OverlaySurface>& surface_;
};

Attachment::Attachment() : surfaceEvents_(std::make_unique<SurfaceEvents>(surface_)) {
    countAsOurs(*this);
    qGuiApp->installEventFilter(this);
    connect(qGuiApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        if (mainWindow_) {
            setActive(state == Qt::ApplicationActive);
        }
    });
}

Attachment::~Attachment() = default;

bool Attachment::eventFilter(QObject* receiver, QEvent* event) {
    // The last of the application's filters: the game's have seen the event, and what hands it on to an object of ours
    // is our work. The game's objects are its application, widgets and windows.
    detail::holdWhileQtHandsOnOurEvent(*receiver);
    bool taken = false;
    // Once exit() has begun, or our part has withdrawn, the game has everything but the rest of the fingers that were
    // ours.
    if (isOfInterest(event->type()) && (receiver->isWindowType() || KeyboardRouter::handles(event->type())) &&
        !(!hasWithdrawn() && unlessExiting([&] { taken = filter(*receiver, *event); })) &&
        PointerRouter::handles(event->type())) {
        taken = receiver == mainWindow_ && pointer_.isKeptAfterExit(static_cast<QPointerEvent&>(*event));
    }
    if (taken) {
        event->accept();
    }
    return taken;
}

bool Attachment::filter(QObject& receiver, QEvent& event) {
    if (KeyboardRouter::handles(event.type())) {
        return mainWindow_ && keyboard_.route(*mainWindow_, receiver, event);
    }
    auto& window = static_cast<QWindow&>(receiver);
    if (PointerRouter::handles(event.type())) {
        return mainWindow_ && pointer_.route(*mainWindow_, window, static_cast<QPointerEvent&>(event));
    }
    runTurn([&] { windowDidChange(window, event.type()); });
    return false;
}

void Attachment::windowDidChange(QWindow& window, QEvent::Type change) {
    if (&window == mainWindow_) {
        if (change != QEvent::Hide) {
            follow();
            return;
        }
        pointer_.cancelFingersOfHiddenWindow();
        if (QWindow* successor = successorOf(window)) {
            adopt(*successor);
        } else {
            follow();
        }
    } else if (change == QEvent::Expose && !(mainWindow_ && mainWindow_->isVisible()) && canBeMainWindow(window)) {
        adopt(window);
    }
}

void Attachment::adopt(QWindow& window) {
    mainWindow_ = &window;
    surface_.reset();
    surface_ = std::make_unique<OverlaySurface>(window);
    connect(&window, &QWindow::screenChanged, surface_.get(), [this] { runTurn([this] { follow(); }); });
    follow();
    GameWindow::shared().standFor(window);
    pointer_.resumeMouseFinger(window);

    // Without a window manager Qt never calls the application active, so showing the window has to count.
    active_ = false;
    setActive(true);
}

void Attachment::follow() {
    const Size size{static_cast<double>(mainWindow_->width()), static_cast<double>(mainWindow_->height())};
    const double density = mainWindow_->devicePixelRatio();
    if (size != Screen::bounds().size() || density != Screen::density()) {
        Screen::update(size, density);
    }
    surface_->follow();
}

void Attachment::withdraw() {
    if (surface_) {
        surface_->hide();
    }
}

void Attachment::setActive(bool active) {
    if (std::exchange(active_, active) || !active) {
        return;
    }
    // Through Qt's queue, so that the game paints first and a manual clock need not be running yet.
    QMetaObject::invokeMethod(
        this, [] { runTurn([] { kApplicationDidBecomeActive.post(); }); }, Qt::QueuedConnection);
}

}  // namespace nv::platform
