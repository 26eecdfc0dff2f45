#include "ui/web/web_bar.h"

#include "host/deployment.h"
#include "platform/core/system.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr double kHeight = 48;
constexpr double kCornerRadius = 5;
constexpr int kButtonCount = 5;
constexpr Color kBarColor = Color::black(0.9);

}  // namespace

double WebBar::height() {
    return Scale::dialog()(kHeight);
}

WebBar::WebBar(double width, Layout layout, platform::WebView& page, Action onClose)
    : View({0, shortSide() - height(), width, height()}), page_(page) {
    setBackgroundColor(kBarColor);

    const Scale u = Scale::dialog();
    const double pitch = layout.buttonSize + layout.gap;
    double x = (u.toUnits(width) - (kButtonCount * pitch - layout.gap)) / 2;
    const auto addButton = [&](const std::string& picture, Action action) {
        const Rect frame = u(x, (kHeight - layout.buttonSize) / 2, layout.buttonSize, layout.buttonSize);
        x += pitch;
        Button* button = addPictureButton(*this, frame, picture + "_n", std::move(action));
        setPicture(*button, picture + "_s", ButtonState::Highlighted);
        button->setCornerRadius(u(kCornerRadius));
        button->setClipsToBounds(true);
        return button;
    };
    buttonLeft_ = addButton("nv_webview_left", [this] { page_.goBack(); });
    buttonRight_ = addButton("nv_webview_right", [this] { page_.goForward(); });
    addButton("nv_webview_out", [this] { openOutside(page_.url()); });
    addButton("nv_webview_refresh", [this] { page_.reload(); });
    addButton("nv_webview_close", std::move(onClose));
}

void WebBar::followHistory() {
    buttonLeft_->setEnabled(page_.canGoBack());
    buttonRight_->setEnabled(page_.canGoForward());
}

platform::WebView* addWebPage(View& parent, double width) {
    auto* page = parent.add<platform::WebView>(Rect{0, 0, width, shortSide() - WebBar::height()});
    page->setBackgroundColor(Color::white());
    page->keepOffLocalNetwork(deployment().origins());
    return page;
}

void openOutside(const std::string& url) {
    if (!url.empty() && platform::canOpenUrl(url)) {
        platform::openUrl(url);
    }
}

}  // namespace nv
