// What the overlay costs the game's main thread at 1920x1080. A player without a controller opens the menu once. Then
// a player with a controller and the local services opens and closes every screen: once from cold, a few times for the
// time that it takes, and 200 times for the memory.

#include <fmt/core.h>
#include <gtest/gtest.h>
#include <malloc.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>
#include <utility>

#include "driver/virtual_controller.h"
#include "figures.h"
#include "hub/Quill/start_up.h"
#include "platform/application/application.h"
#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"
#include "platform/http/http_client.h"
#include "platform/views/rendering.h"
#include "screens.h"
#include "support/online_stage.h"
#include "support/process.h"

namespace nv::bench {
namespace {

constexpr QSize kScreen(1920, 1080);
constexpr double kFrameSeconds = 1.0 / platform::kFramesPerSecond;
/// Longer than any panel takes to fade or to slide.
constexpr int kAnimationFrames = 30;
constexpr int kTimedRounds = 5;
constexpr int kMemoryRounds = 200;
constexpr int kDragFrames = 200;
/// What a quick tap lasts: two frames.
constexpr std::chrono::milliseconds kTapRest(33);
/// Less than the smallest block that the heap hands out, lost on each opening of any three screens.
constexpr double kHeapNoiseBytes = 96 * kMemoryRounds;

std::string milliseconds(double seconds) {
    return fmt::format("{:.1f} ms", seconds * 1000);
}

/// The whole library on a stage, whose damage is painted as the overlay's surface paints it.
class Overlay : public test::OnlineStage {
public:
    Overlay() : OnlineStage({kScreen.width(), kScreen.height()}) {
        home().write("Library/Preferences/defaults.json", R"({"isUpdateDown": "0", "isFirstDown": "0"})");
        pixels_.fill(Qt::transparent);
        platform::setDamageHandler([this](platform::Rect damage) { platform::addDamage(dirty_, damage); });
        platform::overrideRadio(controller_);
    }
    ~Overlay() { platform::setDamageHandler({}); }

    /// Without a kind, switches Bluetooth off. Returns when the toasts have gone.
    void connect(std::optional<ControllerKind> kind) {
        controller_->setBluetoothOn(kind.has_value());
        if (kind) {
            controller_->switchOn(*kind);
        }
        platform::runTurn([] { platform::kApplicationDidBecomeActive.post(); });
        wait(3);
        paint();
        settle();
        wait(4);
        settle();
        paint();
    }

    /// False when nothing has changed.
    bool paint() {
        const QRegion region = std::exchange(dirty_, {});
        if (region.isEmpty()) {
            return false;
        }
        QPainter painter(&pixels_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& area : region) {
            painter.fillRect(area, Qt::transparent);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        platform::paintWindows(painter, region);
        return true;
    }

    void take(std::span<const Step> steps) {
        for (const Step& step : steps) {
            tap(step.target);
            if (step.typed) {
                type(step.typed);
            }
            awaitReplies();
            frames(kAnimationFrames);
        }
    }

    /// Not for web pages, which are another process's work.
    void awaitReplies() {
        for (frames(0); platform::hasHttpRequestsUnderWay(); frames(0)) {
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
    }

private:
    std::shared_ptr<sandbox::VirtualController> controller_ = std::make_shared<sandbox::VirtualController>();
    NRKMManager manager_;
    QImage pixels_{kScreen, QImage::Format_ARGB32_Premultiplied};
    QRegion dirty_;
};

/// Opens each screen with `open`, which does the last tap, visits those within it and closes it again.
template <typename Open>
void visit(Overlay& overlay, const std::vector<Screen>& screens, Open open) {
    for (const Screen& screen : screens) {
        overlay.take(std::span(screen.opening).first(screen.opening.size() - 1));
        overlay.paint();
        open(screen);
        visit(overlay, screen.within, open);
        overlay.take(screen.closing);
        if (testing::Test::HasFailure()) {
            throw std::runtime_error(fmt::format("the way through \"{}\" is lost", screen.name));
        }
    }
}

template <typename Open>
void visitAll(Overlay& overlay, Open open) {
    for (const auto& [kind, screens] : everyScreen()) {
        overlay.connect(kind);
        visit(overlay, screens, open);
    }
}

/// The slowest frame from the finger's lifting to the end of the animation, and then the frame that draws the pictures
/// that have come from other threads since. The first one also builds the screen. The finger rests for that long in
/// real time, as a player's does, for the work that its touching down starts.
double timeOpening(Overlay& overlay, const test::Target& target, std::chrono::milliseconds rest = {}) {
    const std::vector<std::string> textsBefore = overlay.texts();
    overlay.down(target);
    overlay.frames(2);
    overlay.paint();
    std::this_thread::sleep_for(rest);
    double slowest = 0;
    for (int frame = 0; frame < kAnimationFrames; ++frame) {
        slowest = std::max(slowest, secondsFor([&] {
                               if (frame == 0) {
                                   overlay.up();
                               }
                               overlay.frames(1);
                               overlay.paint();
                           }));
        overlay.awaitReplies();
    }
    overlay.settle();
    slowest = std::max(slowest, secondsFor([&] {
                           overlay.frames(1);
                           overlay.paint();
                       }));
    EXPECT_NE(overlay.texts(), textsBefore) << "nothing has opened";
    return slowest;
}

/// With Bluetooth off, so that no controller can come, and before the menu has had any picture decoded.
void measureMenuBeforeAnyController(Overlay& overlay) {
    overlay.connect(std::nullopt);
    const double slowest = timeOpening(overlay, test::Picture{"nv_km_logo_off"}, kTapRest);
    printHeading("Opening the menu from the logo at 1920x1080 before any controller, its slowest frame with the paint");
    printFigure("Menu", milliseconds(slowest), milliseconds(kFrameSeconds), slowest <= kFrameSeconds);
}

void measureOpenings(Overlay& overlay) {
    std::vector<std::string_view> names;
    std::map<std::string_view, std::vector<double>> times;
    for (int round = 0; round <= kTimedRounds; ++round) {
        visitAll(overlay, [&](const Screen& screen) {
            if (!times.contains(screen.name)) {
                names.push_back(screen.name);
            }
            times[screen.name].push_back(timeOpening(overlay, screen.opening.back().target));
        });
    }
    printHeading("Opening a screen at 1920x1080, its slowest frame with the paint: the first time / later");
    for (const std::string_view name : names) {
        const double first = times[name].front();
        const double later = median({times[name].begin() + 1, times[name].end()});
        printFigure(name, fmt::format("{:.1f} / {:>7}", first * 1000, milliseconds(later)), milliseconds(kFrameSeconds),
                    std::max(first, later) <= kFrameSeconds);
    }
}

double timeTranslucentFill(Overlay& overlay) {
    platform::View* veil = overlay.add(overlay.window().bounds());
    std::vector<double> times;
    for (int frame = 0; frame < kDragFrames; ++frame) {
        veil->setBackgroundColor(platform::Color::black(frame % 2 == 0 ? 0.5 : 0.6));
        times.push_back(secondsFor([&] { overlay.paint(); }));
    }
    veil->removeFromSuperview();
    return median(times);
}

/// The finger circles over the screen, about 20 points a frame.
double timeDragFrame(Overlay& overlay, const char* picture) {
    overlay.down(test::Picture{picture});
    std::vector<double> times;
    for (int frame = 0; frame < kDragFrames; ++frame) {
        times.push_back(secondsFor([&] {
            overlay.move({1100 + 400 * std::cos(frame * 0.05), 600 + 400 * std::sin(frame * 0.05)});
            overlay.frames(1);
            overlay.paint();
        }));
    }
    overlay.up();
    return median(times);
}

void measureFrames(Overlay& overlay) {
    printHeading("A frame of the overlay at 1920x1080");
    overlay.connect(ControllerKind::Gamepad);
    int repaints = 0;
    for (int frame = 0; frame < 60 * platform::kFramesPerSecond; ++frame) {
        overlay.frames(1);
        repaints += overlay.paint() ? 1 : 0;
    }
    printFigure("Repaints in an idle minute", std::to_string(repaints), "none", repaints == 0);

    const double fill = timeTranslucentFill(overlay);
    printFigure("One translucent fill of the screen", fmt::format("{:.2f} ms", fill * 1000));
    overlay.take(editor().opening);
    for (const auto& [name, picture] : {std::pair{"Dragging a key in the editor", "vantamap_gp_front_a"},
                                        {"Dragging a stick in the editor", "vantamap_gp_front_leftstick"}}) {
        const double drag = timeDragFrame(overlay, picture);
        printFigure(name, fmt::format("{:.2f} ms", drag * 1000), "less than the fill", drag < fill);
    }
    overlay.take(editor().closing);
}

constexpr double kMostTipsStepSeconds = 0.004;
/// More than one round of the tips' animation.
constexpr int kTipsFrames = 5 * platform::kFramesPerSecond;

/// Each step of the Bluetooth tips' animation once they have opened: only what moves is decoded and drawn.
void measureBluetoothTips(Overlay& overlay) {
    const auto withoutBluetooth = std::ranges::find_if(everyScreen(), [](const Tour& tour) { return !tour.kind; });
    const Screen& tips =
        *std::ranges::find(withoutBluetooth->screens, std::string_view("Bluetooth tips"), &Screen::name);
    overlay.connect(std::nullopt);
    overlay.take(tips.opening);
    overlay.settle();
    overlay.frames(1);
    overlay.paint();
    std::vector<double> steps;
    for (int frame = 0; frame < kTipsFrames; ++frame) {
        bool isStep = false;
        const double seconds = secondsFor([&] {
            overlay.frames(1);
            isStep = overlay.paint();
        });
        if (isStep) {
            steps.push_back(seconds);
        }
    }
    overlay.take(tips.closing);
    printHeading("The Bluetooth tips' animation at 1920x1080, a step with its paint");
    const std::string target = fmt::format("at most {:.0f} ms", kMostTipsStepSeconds * 1000);
    if (steps.empty()) {
        printFigure("Steps", "none", target, false);
        return;
    }
    printFigure(fmt::format("Steps in {} s", kTipsFrames / platform::kFramesPerSecond), std::to_string(steps.size()));
    printFigure("  the median", fmt::format("{:.2f} ms", median(steps) * 1000));
    const double slowest = std::ranges::max(steps);
    printFigure("  the slowest", fmt::format("{:.2f} ms", slowest * 1000), target, slowest <= kMostTipsStepSeconds);
}

/// What is allocated and not freed, in all threads.
double heapBytes() {
    const struct mallinfo2 heap = mallinfo2();
    return static_cast<double>(heap.uordblks + heap.hblkhd);
}

void measureGrowth(Overlay& overlay) {
    const auto heapAfter = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            visitAll(overlay, [&](const Screen& screen) {
                overlay.take({&screen.opening.back(), 1});
                overlay.paint();
            });
            overlay.settle();
            overlay.services().takeRequests();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        return heapBytes();
    };
    printHeading("Opening and closing every screen");
    const double before = heapAfter(kTimedRounds);
    printFigure("Heap in use once every screen has been open", fmt::format("{:.1f} MB", before / 1e6));
    const double growth = heapAfter(kMemoryRounds) - before;
    printFigure(fmt::format("  after {} more rounds", kMemoryRounds), fmt::format("{:+.3f} MB", growth / 1e6),
                "no growth", growth < kHeapNoiseBytes);
}

}  // namespace
}  // namespace nv::bench

int main(int argc, char** argv) {
    nv::test::leaveTheDevelopersSession();
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    const QGuiApplication application(argc, argv);
    {
        nv::bench::Overlay overlay;
        nv::bench::measureMenuBeforeAnyController(overlay);
    }
    // The others start as the game does, with no picture decoded.
    nv::platform::discardSharedInstances();
    nv::bench::Overlay overlay;
    nv::bench::measureOpenings(overlay);
    nv::bench::measureFrames(overlay);
    nv::bench::measureBluetoothTips(overlay);
    nv::bench::measureGrowth(overlay);
}
