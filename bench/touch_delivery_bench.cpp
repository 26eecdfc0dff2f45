// What one frame with ten moving touches costs on its way to a game's window: straight through Qt in a process that the
// library has not joined yet, through the platform layer, and all the way from a controller's report.

#include <benchmark/benchmark.h>
#include <qpa/qwindowsysteminterface.h>

#include <QGuiApplication>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTouchEvent>

#include "config/preferences.h"
#include "hub/central_view_controller.h"
#include "platform/application/application.h"
#include "platform/core/environment.h"
#include "platform/views/window.h"

namespace nv::platform {
namespace {

using Qpa = QWindowSystemInterface;

constexpr int kTouches = 10;

class Game : public QRasterWindow {
public:
    Game() {
        resize(1334, 750);
        show();
        QCoreApplication::processEvents();
    }

    /// Shows that every way did the same work.
    void report(benchmark::State& state) const {
        state.counters["moves"] = benchmark::Counter(moves_, benchmark::Counter::kAvgIterations);
    }

private:
    void touchEvent(QTouchEvent* event) override {
        for (const QEventPoint& point : event->points()) {
            moves_ += point.state() == QEventPoint::Updated ? 1 : 0;
        }
        event->accept();
    }

    int moves_ = 0;
};

Point locationOf(int touch, int frame) {
    return {100.0 + touch * 100, 100.0 + frame % 500};
}

/// The library queues its touches, as a window system does, and queueing wakes the event loop with a system call.
template <typename Delivery>
void straightThroughQt(benchmark::State& state) {
    Game game;
    const QPointingDevice device("screen", 1, QInputDevice::DeviceType::TouchScreen,
                                 QPointingDevice::PointerType::Finger, QInputDevice::Capability::Position, kTouches, 0);
    Qpa::registerInputDevice(&device);
    QList<Qpa::TouchPoint> points(kTouches);
    int frame = 0;
    for (auto _ : state) {
        for (int touch = 0; touch < kTouches; ++touch) {
            const Point location = locationOf(touch, frame);
            points[touch].id = touch;
            points[touch].state = frame == 0 ? QEventPoint::Pressed : QEventPoint::Updated;
            points[touch].area.moveTo(location.x, location.y);
        }
        Qpa::handleTouchEvent<Delivery>(&game, &device, points);
        if constexpr (std::is_same_v<Delivery, Qpa::AsynchronousDelivery>) {
            Qpa::sendWindowSystemEvents(QEventLoop::AllEvents);
        }
        ++frame;
    }
    game.report(state);
}

void throughThePlatform(benchmark::State& state) {
    Application::attach();
    Game game;
    TouchEvent event;
    for (int touch = 0; touch < kTouches; ++touch) {
        event.touches.push_back(std::make_shared<Touch>(*Window::all().front(), Point{}));
    }
    int frame = 0;
    for (auto _ : state) {
        for (int touch = 0; touch < kTouches; ++touch) {
            event.touches[touch]->setLocation(locationOf(touch, frame));
        }
        Application::sendEventOriginal(event);
        Qpa::sendWindowSystemEvents(QEventLoop::AllEvents);
        ++frame;
    }
    game.report(state);
    Application::sendEventOriginal({});
    Qpa::sendWindowSystemEvents(QEventLoop::AllEvents);
}

/// Ten keys whose touches all follow the left stick.
NVCFGEntity tenAimingKeys() {
    using namespace gamepad;
    NVCFGEntity configuration;
    for (const int key : {kUp, kRight, kDown, kLeft, kA, kB, kX, kY, kStart, kLB}) {
        configuration.keyList.push_back({.key_id = key,
                                         .x = 0.1F + 0.08F * static_cast<float>(key),
                                         .y = 0.5F,
                                         .type = KeyType::LeftStickLink,
                                         .js_link = stick_link::kPlainBase,
                                         .radius = 40});
    }
    return configuration;
}

/// Decoding, the engine's tick, the touch table and the platform layer.
void fromAReport(benchmark::State& state) {
    if (!preferences().library().doApplyNVC(tenAimingKeys())) {
        state.SkipWithError("the configuration could not be stored");
        return;
    }
    Application::attach();
    Game game;
    const auto overlay = std::make_shared<Window>();
    NVCentralViewController hub(*overlay);
    hub.viewDidAppear();
    ControllerLinkDelegate& link = hub;
    const auto playFrame = [] {
        ManualClock::advanceFrames(1);
        Qpa::sendWindowSystemEvents(QEventLoop::AllEvents);
    };
    std::array<std::uint8_t, 14> packet{128, 0, 128, 128, 0xBF, 0x07};
    for (auto _ : state) {
        packet[1] ^= 0xFF;
        link.linkDidReceiveReport(std::get<InputReport>(parseLinkPacket(packet)));
        playFrame();
    }
    game.report(state);
    link.linkDidEnd();
    playFrame();
}

BENCHMARK(straightThroughQt<Qpa::SynchronousDelivery>);
BENCHMARK(straightThroughQt<Qpa::AsynchronousDelivery>);
BENCHMARK(throughThePlatform);
BENCHMARK(fromAReport);

}  // namespace
}  // namespace nv::platform

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    benchmark::Initialize(&argc, argv);
    const QGuiApplication application(argc, argv);
    const QTemporaryDir home;
    nv::platform::overrideEnvironment({.home = home.path().toStdString()});
    nv::platform::ManualClock::install();
    benchmark::RunSpecifiedBenchmarks();
}
