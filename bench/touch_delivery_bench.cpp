// What one frame with ten moving touches costs on its way to a game: through the platform layer, and straight
// through Qt in a process that the library has not joined yet.

#include <benchmark/benchmark.h>
#include <qpa/qwindowsysteminterface.h>

#include <QGuiApplication>
#include <QRasterWindow>
#include <QTouchEvent>

#include "platform/application/application.h"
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

private:
    void touchEvent(QTouchEvent* event) override { event->accept(); }
};

Point locationOf(int touch, int frame) {
    return {100.0 + touch * 100, 100.0 + frame % 500};
}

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
        Qpa::handleTouchEvent<Qpa::SynchronousDelivery>(&game, &device, points);
        ++frame;
    }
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
    Application::sendEventOriginal({});
    Qpa::sendWindowSystemEvents(QEventLoop::AllEvents);
}

BENCHMARK(straightThroughQt);
BENCHMARK(throughThePlatform);

}  // namespace
}  // namespace nv::platform

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::Initialize(&argc, argv);
    const QGuiApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
}
