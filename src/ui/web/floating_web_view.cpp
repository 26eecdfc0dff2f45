#include "ui/web/floating_web_view.h"

#include "net/services/pages.h"
#include "platform/core/log.h"

namespace nv {
namespace {

constexpr WebBar::Layout kBarLayout{.buttonSize = 36, .gap = 30};

double pageWidth() {
    return longSide() / 2;
}

}  // namespace

NVFloatingWebView::NVFloatingWebView()
    : webView_(addWebPage(*this, pageWidth())), bottomBar_(add<WebBar>(pageWidth(), kBarLayout, *webView_, [this] {
          notify(&NVFloatingWebViewDelegate::onWebViewClose);
      })) {
    webView_->setDelegate(static_cast<platform::WebViewDelegate*>(this));
    webView_->setScalesPageToFit(true);
    // Tells our pages to leave out their own navigation bar.
    webView_->setRequestHeaders({{"hidden-bar", "1"}});
    setHidden(true);
}

void NVFloatingWebView::show(const std::string& url) {
    webView_->load(url);
}

bool NVFloatingWebView::shouldReceiveTouch(Point point) const {
    return !isHidden() && Rect{0, 0, pageWidth(), shortSide()}.contains(point);
}

bool NVFloatingWebView::shouldStartLoad(platform::WebView&, const std::string& url) {
    platform::log("==> {}", url);
    const bool isVideo = isVideoPlayerUrl(url);
    // Videos play outside the game, and a second link in a row opens no second player.
    if (isVideo && !lastWasVideo_) {
        openOutside(url);
    }
    lastWasVideo_ = isVideo;
    return !isVideo;
}

void NVFloatingWebView::webViewDidFinishLoad(platform::WebView&) {
    bottomBar_->followHistory();
}

}  // namespace nv
