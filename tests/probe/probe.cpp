// The smallest library that can be built on the platform layer. It dims the game and lays a square in its bottom right
// corner; a tap on the square touches the game's menu button. It says in the game's log when a finger has landed on
// the square, when the square has been tapped, and when the wheel has turned over it.

#include "probe/probe.h"

#include <cstdlib>

#include "platform/application/application.h"
#include "platform/core/log.h"
#include "platform/core/run_loop.h"
#include "platform/views/screen.h"
#include "platform/views/window.h"
#include "support/desktop.h"

namespace nv::test {
namespace {

using namespace platform;

class ProbeWindow : public Window {
public:
    ProbeWindow() : Window(kStatusBarLevel), square_(add()) {
        setBackgroundColor(Color::grey(0, kProbeVeilAlpha));
        square_->setBackgroundColor({1, 0, 1, 1});
        square_->onTap(touchMenuButton);
        layoutSubviews();
        setHidden(false);
    }

private:
    bool pointInside(Point point) const override { return square_->frame().contains(point); }
    bool absorbsTouchDown() override {
        log("{}", kProbePressLine);
        return false;
    }
    bool wheelTurned(Point /*location*/, Point /*delta*/) override {
        log("{}", kProbeWheelLine);
        return true;
    }
    void layoutSubviews() override { square_->setFrame(probeSquare(frame().size())); }

    static void touchMenuButton() {
        log("{}", kProbeTapLine);
        const auto touch =
            std::make_shared<Touch>(*Window::all().front(), Pentobi::menuButton(Screen::bounds().size()));
        Application::sendEventOriginal({{touch}});
        after(0.05, [touch] {
            touch->setPhase(TouchPhase::Ended);
            Application::sendEventOriginal({{touch}});
        });
    }

    View* square_;
};

[[gnu::constructor]] void initialize() {
    static const Observation activation = kApplicationDidBecomeActive.observe([] {
        static const auto window = std::make_shared<ProbeWindow>();
        const char* preload = std::getenv("LD_PRELOAD");
        log("probe: children preload [{}]", preload ? preload : "");
    });
    Application::attach();
}

}  // namespace
}  // namespace nv::test
