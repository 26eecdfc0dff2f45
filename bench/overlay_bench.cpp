// What the overlay costs the game's main thread at 1920x1080: opening a screen with its first paint, and one frame
// of a drag, beside one translucent fill of the whole screen.

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <cmath>
#include <utility>

#include "config/preferences.h"
#include "platform/views/rendering.h"
#include "support/stage.h"
#include "ui/editor/mapping_editor.h"
#include "ui/menu/floating_menu.h"
#include "ui/tutorial/first_run.h"

namespace {

using namespace nv;

constexpr QSize kScreen(1920, 1080);

/// A stage whose damage is painted as the overlay's surface paints it.
class PaintedStage : public test::Stage {
public:
    PaintedStage() : Stage({kScreen.width(), kScreen.height()}) {
        pixels_.fill(Qt::transparent);
        platform::setDamageHandler([this](Rect damage) { platform::addDamage(dirty_, damage); });
    }
    ~PaintedStage() { platform::setDamageHandler({}); }

    void paint() {
        const QRegion region = std::exchange(dirty_, {});
        QPainter painter(&pixels_);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        for (const QRect& area : region) {
            painter.fillRect(area, Qt::transparent);
        }
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        platform::paintWindows(painter, region);
    }

    void clear() {
        window().removeAllSubviews();
        frames(0);
        paint();
    }

private:
    QImage pixels_{kScreen, QImage::Format_ARGB32_Premultiplied};
    QRegion dirty_;
};

PaintedStage* stage = nullptr;

void fill(View& window) {
    addBox(window, window.bounds(), Color::black(0.6));
}

void menu(View& window) {
    window.add<NVFloatingMenu>()->triggerMenu();
}

void editor(View& window) {
    window.add<NVCFGFloatingSetting>(preferences().library().getCurrentNVC());
}

template <typename Editor, int kKey>
void propertyEditor(View& window) {
    const auto icon = std::make_shared<NVCFGFloatingItem>(Rect{}, kKey, "");
    window.add<Editor>(*icon);
}

void opening(benchmark::State& state, void (*open)(View& window)) {
    for ([[maybe_unused]] const auto iteration : state) {
        open(stage->window());
        stage->paint();
        state.PauseTiming();
        stage->clear();
        state.ResumeTiming();
    }
}

/// The finger circles over the screen, about 20 points a frame, and reports `moves` times between two frames.
void dragFrame(benchmark::State& state, const char* picture, int moves) {
    editor(stage->window());
    double angle = 0;
    const auto step = [&] {
        for (int move = 0; move < moves; ++move) {
            angle += 0.05 / moves;
            stage->move({1100 + 400 * std::cos(angle), 600 + 400 * std::sin(angle)});
        }
        stage->paint();
    };
    stage->down(test::Picture{picture});
    step();
    step();
    for ([[maybe_unused]] const auto iteration : state) {
        step();
    }
    stage->up();
    stage->clear();
}

// A first opening also decodes the screen's pictures. The menu, which always comes before, pays for loading the font.
BENCHMARK_CAPTURE(opening, menu_first_time, menu)->Iterations(1);
BENCHMARK_CAPTURE(opening, editor_first_time, editor)->Iterations(1);
BENCHMARK_CAPTURE(opening, translucent_fill, fill);
BENCHMARK_CAPTURE(opening, editor, editor);
BENCHMARK_CAPTURE(opening, key_editor, propertyEditor<NVCFGFloatingKeyProperty, gamepad::kA>);
BENCHMARK_CAPTURE(opening, stick_editor, propertyEditor<NVCFGFloatingJSProperty, gamepad::kLeftStick>);
BENCHMARK_CAPTURE(dragFrame, key, "vantamap_gp_front_a", 1);
BENCHMARK_CAPTURE(dragFrame, key_with_fast_mouse, "vantamap_gp_front_a", 8);
BENCHMARK_CAPTURE(dragFrame, stick, "vantamap_gp_front_leftstick", 1);

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    benchmark::SetDefaultTimeUnit(benchmark::kMillisecond);
    benchmark::Initialize(&argc, argv);
    const QGuiApplication application(argc, argv);
    PaintedStage paintedStage;
    stage = &paintedStage;
    // As in a game, the configurations have been read long before the editor opens.
    preferences();
    dismissTutorial();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
}
