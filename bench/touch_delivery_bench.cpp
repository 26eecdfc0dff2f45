// The road from a controller's report to the game's window: how many frames it takes on the real clock, and what a
// frame with ten moving touches costs beside Qt's own synchronous delivery of the same touches to the same window.

#include <fmt/core.h>
#include <qpa/qwindowsysteminterface.h>

#include <QGuiApplication>
#include <QRasterWindow>
#include <QTemporaryDir>
#include <QTimer>
#include <QTouchEvent>
#include <algorithm>
#include <random>
#include <stdexcept>

#include "config/preferences.h"
#include "driver/virtual_controller.h"
#include "figures.h"
#include "hub/Quill/start_up.h"
#include "platform/application/application.h"
#include "platform/application/attachment.h"
#include "platform/core/environment.h"
#include "platform/core/run_loop.h"

namespace nv::bench {
namespace {

using platform::ManualClock;
using Qpa = QWindowSystemInterface;

constexpr int kTouches = 10;
constexpr std::array<int, kTouches> kKeys{gamepad::kUp, gamepad::kRight, gamepad::kDown, gamepad::kLeft,  gamepad::kA,
                                          gamepad::kB,  gamepad::kX,     gamepad::kY,    gamepad::kStart, gamepad::kLB};
constexpr int kReports = 200;
constexpr int kBatches = 400;
constexpr int kFramesInBatch = 100;
constexpr double kMostRatio = 1.5;

class Game : public QRasterWindow {
public:
    int moves = 0;
    /// When a touch last began or ended.
    std::int64_t frameOfChange = -1;
    double timeOfChange = 0;

private:
    void touchEvent(QTouchEvent* event) override {
        for (const QEventPoint& point : event->points()) {
            if (point.state() == QEventPoint::Updated) {
                ++moves;
            } else if (point.state() != QEventPoint::Stationary) {
                frameOfChange = platform::frameNumber();
                timeOfChange = wallTime();
            }
        }
        event->accept();
    }
};

/// Ten keys whose touches all follow the left stick.
NVCFGEntity tenAimingKeys() {
    NVCFGEntity configuration;
    for (const int key : kKeys) {
        configuration.keyList.push_back({.key_id = key,
                                         .x = 0.1F + 0.08F * static_cast<float>(key),
                                         .y = 0.5F,
                                         .type = KeyType::LeftStickLink,
                                         .js_link = stick_link::kPlainBase,
                                         .radius = 40});
    }
    return configuration;
}

void runFor(int milliseconds) {
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

/// Presses a key at random moments of the frame.
void measureDelay(Game& game, sandbox::VirtualController& controller) {
    constexpr int kFrameMilliseconds = 17;
    std::minstd_rand random;
    std::vector<double> delays;
    int onNextFrame = 0;
    const auto play = [&](bool pressed) {
        game.frameOfChange = -1;
        controller.state().setKey(gamepad::kA, pressed);
        controller.sendReport();
        while (game.frameOfChange < 0) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    };
    // Counted here, since a busy machine makes the frame number skip.
    std::vector<std::int64_t> frames;
    platform::Timer counter;
    counter.startOnEveryFrame([&] { frames.push_back(platform::frameNumber()); });
    for (int report = 0; report < kReports; ++report) {
        runFor(std::uniform_int_distribution(0, kFrameMilliseconds - 1)(random));
        frames.clear();
        const double start = wallTime();
        play(true);
        onNextFrame += !frames.empty() && game.frameOfChange == frames.front() ? 1 : 0;
        delays.push_back(game.timeOfChange - start);
        play(false);
    }
    printFigure("Reports whose touch comes on the next frame", fmt::format("{} of {}", onNextFrame, kReports), "all",
                onNextFrame == kReports);
    printFigure("  median wait for that frame", fmt::format("{:.1f} ms", median(delays) * 1000));
}

/// A touch screen of Qt's own, with ten fingers on it.
class QtTouches {
public:
    explicit QtTouches(Game& game) : game_(game) {
        Qpa::registerInputDevice(&device_);
        send(QEventPoint::Pressed, 0);
    }

    void move(int frame) { send(QEventPoint::Updated, frame); }

private:
    void send(QEventPoint::State state, int frame) {
        for (int touch = 0; touch < kTouches; ++touch) {
            points_[touch].id = touch;
            points_[touch].state = state;
            points_[touch].pressure = 1;
            points_[touch].area.moveTo(100 + 100 * touch, frame % 2 == 0 ? 300 : 400);
        }
        Qpa::handleTouchEvent<Qpa::SynchronousDelivery>(&game_, &device_, points_);
    }

    Game& game_;
    QPointingDevice device_{"screen",
                            1,
                            QInputDevice::DeviceType::TouchScreen,
                            QPointingDevice::PointerType::Finger,
                            QInputDevice::Capability::Position,
                            kTouches,
                            0};
    QList<Qpa::TouchPoint> points_{kTouches};
};

/// The time of one frame, in a batch of them. Throws unless every frame has moved every touch.
template <typename Frame>
double timeBatch(Game& game, Frame frame) {
    game.moves = 0;
    const double seconds = secondsFor([&] {
        for (int index = 1; index <= kFramesInBatch; ++index) {
            frame(index);
        }
    });
    if (game.moves != kTouches * kFramesInBatch) {
        throw std::logic_error(fmt::format("the game got {} moves in {} frames", game.moves, kFramesInBatch));
    }
    return seconds / kFramesInBatch;
}

/// The two ways take turns in short batches, so that whatever else the machine does slows both alike.
void measureBusyFrame(Game& game, sandbox::VirtualController& controller) {
    ManualClock::install();
    for (const int key : kKeys) {
        controller.state().setKey(key, true);
    }
    std::array<platform::Bytes, 2> reports;
    for (std::size_t side = 0; side < reports.size(); ++side) {
        controller.state().setStick(sandbox::Stick::Left, 128, side == 0 ? 0 : 255);
        reports.at(side) = controller.state().report();
    }
    controller.notify(reports[0]);
    ManualClock::advance(5);
    QCoreApplication::processEvents();

    // While Qt delivers, the library's event filter is out of the way, as if the library were not there.
    QObject* filter = platform::Attachment::current();
    qApp->removeEventFilter(filter);
    QtTouches fingers(game);
    std::vector<double> throughQt;
    std::vector<double> fromReport;
    for (int batch = 0; batch < kBatches; ++batch) {
        qApp->removeEventFilter(filter);
        throughQt.push_back(timeBatch(game, [&](int frame) { fingers.move(frame); }));
        qApp->installEventFilter(filter);
        fromReport.push_back(timeBatch(game, [&](int frame) {
            controller.notify(reports.at(frame % 2));
            ManualClock::advanceFrames(1);
        }));
    }
    const double ratio = median(fromReport) / median(throughQt);
    printFigure("Ten moving touches straight through Qt", fmt::format("{:.2f} µs", median(throughQt) * 1e6));
    printFigure("Ten moving touches from a report", fmt::format("{:.2f} µs", median(fromReport) * 1e6));
    printFigure("  against Qt", fmt::format("{:.2f} x", ratio), fmt::format("at most {} x", kMostRatio),
                ratio <= kMostRatio);
}

void measure() {
    if (!preferences().library().doApplyNVC(tenAimingKeys())) {
        throw std::runtime_error("the configuration cannot be stored");
    }
    const auto controller = std::make_shared<sandbox::VirtualController>();
    platform::overrideRadio(controller);
    controller->switchOn(ControllerKind::Gamepad);
    const NRKMManager manager;
    platform::Application::attach();

    Game game;
    game.resize(1334, 750);
    game.show();
    while (!controller->isLinked()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    printHeading("From a report to the game's window");
    measureDelay(game, *controller);
    measureBusyFrame(game, *controller);
}

}  // namespace
}  // namespace nv::bench

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    const QGuiApplication application(argc, argv);
    const QTemporaryDir home;
    nv::platform::overrideEnvironment({.home = home.path().toStdString()});
    nv::bench::measure();
}
