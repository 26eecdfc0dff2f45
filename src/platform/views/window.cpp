#include "platform/views/window.h"

#include <algorithm>

#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"
#include "platform/views/keyboard.h"
#include "platform/views/renderer.h"
#include "platform/views/screen.h"
#include "platform/views/touch_dispatcher.h"
#include "platform/views/touch_router.h"

namespace nv::platform {
namespace {

struct Windows {
    /// From the lowest level to the highest.
    std::vector<Window*> stack;
    Window* key = nullptr;
    TouchDispatcher dispatcher;
};

/// The product keeps it to the end, since a window may be a static's member.
Windows& windows() {
    static SharedInstance<Windows> instance;
    return instance.get();
}

}  // namespace

Window::Window(double level) : View(Screen::bounds()), level_(level), router_(std::make_unique<TouchRouter>()) {
    hidden_ = true;
    isWindow_ = true;
    std::vector<Window*>& stack = windows().stack;
    stack.insert(std::ranges::upper_bound(stack, level, {}, &Window::level), this);
}

Window::~Window() {
    Renderer::invalidateSubtree(*this);
    isWindow_ = false;
    std::erase(windows().stack, this);
    if (isKeyWindow()) {
        windows().key = nullptr;
    }
}

std::vector<Window*> Window::all() {
    return windows().stack;
}

Window* Window::at(Point point) {
    const auto& stack = windows().stack;
    const auto found =
        std::find_if(stack.rbegin(), stack.rend(), [&](Window* window) { return window->hitTest(point); });
    return found == stack.rend() ? nullptr : *found;
}

void Window::dispatch(const TouchEvent& event) {
    windows().dispatcher.dispatch(event);
}

void Window::sendWheel(Point location, Point delta) {
    runTurn([&] {
        View* view = hitTest(location);
        while (view && !view->wheelTurned(view->fromWindow(location), delta)) {
            view = view->superview();
        }
    });
}

Window* Window::keyWindow() {
    return windows().key;
}

bool Window::isKeyWindow() const {
    return windows().key == this;
}

void Window::makeKeyWindow() {
    if (canBecomeKeyWindow()) {
        becomeKey();
    }
}

bool Window::canBecomeKeyWindow() const {
    return true;
}

void Window::becomeKey() {
    windows().key = this;
    if (View* focused = Keyboard::focusedView(); focused && focused->window() != this) {
        Keyboard::resignFocus(*focused);
    }
}

void Window::deliver(const std::vector<TouchChange>& changes) {
    isRouting_ = true;
    for (const TouchChange& change : changes) {
        runTurn([&] { router_->route(*change.touch, change.phase); });
    }
    isRouting_ = false;
}

}  // namespace nv::platform
