#include "platform/views/screen.h"

#include "platform/views/renderer.h"
#include "platform/views/window.h"

namespace nv::platform {
namespace {

Size screenSize;
double screenDensity = 1;

}  // namespace

Rect Screen::bounds() {
    return Rect::at({}, screenSize);
}

double Screen::density() {
    return screenDensity;
}

Orientation Screen::orientation() {
    return screenSize.height > screenSize.width ? Orientation::Portrait : Orientation::LandscapeRight;
}

void Screen::update(Size size, double density) {
    if (size == screenSize && density == screenDensity) {
        return;
    }
    screenSize = size;
    screenDensity = density;
    for (Window* window : Window::all()) {
        window->setFrame(bounds());
        Renderer::invalidateSubtree(*window);
    }
    kScreenDidChange.post();
}

}  // namespace nv::platform
