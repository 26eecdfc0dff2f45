#include "ui/widgets/toast.h"

#include <algorithm>
#include <utility>

#include "platform/views/screen.h"
#include "ui/widgets/controls.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Color kBarColor = Color::grey(0.4, 0.6);

bool isToast(const std::shared_ptr<View>& view) {
    return dynamic_cast<const NVFloatingToast*>(view.get()) != nullptr;
}

}  // namespace

/// Over the whole window, so that its bar lies along the bottom of one taller than wide too.
NVFloatingToast::NVFloatingToast() : View(platform::Screen::bounds()) {
    setInteractive(false);
    const Scale u = Scale::dialog();
    View* bar = addBox(*this, {0, frame().height - u(60), frame().width, u(60)}, kBarColor);
    lableMsg_ = addLabel(*bar, bar->bounds().inset(u(15), u(5)), "正在扫描Norvik手柄", u.boldFont(22), Color::white(),
                         TextAlignment::Center);
}

void NVFloatingToast::showToast(std::string text, int seconds) {
    lableMsg_->setText(std::move(text));
    // An earlier toast's text would show through the bar, and neither could be read.
    if (superview() && std::ranges::count_if(superview()->subviews(), isToast) > 1) {
        lableMsg_->superview()->setBackgroundColor(kBarColor.withAlpha(1));
    }
    platform::after(std::max(seconds, 0), guard([this] { removeFromSuperview(); }));
}

}  // namespace nv
