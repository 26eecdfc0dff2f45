#include "ui/web/full_screen_web_view.h"

#include "net/bridge/hub_message.h"
#include "platform/core/log.h"

namespace nv {
namespace {

constexpr WebBar::Layout kBarLayout{.buttonSize = 32, .gap = 60};

}  // namespace

NVFloatingWebViewFullScreen::NVFloatingWebViewFullScreen()
    : webView_(addWebPage(*this, longSide())),
      bottomBar_(add<WebBar>(longSide(), kBarLayout, *webView_, [this] { onClickClose(); })) {
    NVJSBridgeTool::sharedNVJSBridgeTool().attach(*webView_, this);
}

void NVFloatingWebViewFullScreen::show(const std::string& url) {
    webView_->load(url);
    setHidden(false);
    nv_webViewRequestShowBottom();
}

void NVFloatingWebViewFullScreen::nv_webViewDidStartLoad(platform::WebView& webView) {
    platform::log("---norvik nv_webViewDidStartLoad {}", webView.url());
}

void NVFloatingWebViewFullScreen::nv_webViewDidFinishLoad(platform::WebView& webView) {
    platform::log("---norvik nv_webViewDidFinishLoad {}", webView.url());
    // Another site has no bridge with which to close the view, or to bring back a bar that our page hid.
    if (!NVJSBridgeTool::servesPage(webView.url())) {
        nv_webViewRequestShowBottom();
    }
}

void NVFloatingWebViewFullScreen::nv_webViewDidFailLoad(platform::WebView&) {
    // A page that hid the bar is no longer there to offer a way out.
    nv_webViewRequestShowBottom();
}

void NVFloatingWebViewFullScreen::nv_webViewRequestRefresh() {
    webView_->reload();
}

void NVFloatingWebViewFullScreen::nv_webViewRequestClose() {
    onClickClose();
}

void NVFloatingWebViewFullScreen::nv_webViewRequestHideBottom() {
    hideBottomBar();
    webView_->setScrollEnabled(false);
}

void NVFloatingWebViewFullScreen::nv_webViewRequestShowBottom() {
    showBottomBar();
    webView_->setScrollEnabled(true);
}

void NVFloatingWebViewFullScreen::nv_webViewRequestLockSlide() {
    // Despite its name, pages use this to scroll again while the bar stays hidden.
    webView_->setScrollEnabled(true);
}

void NVFloatingWebViewFullScreen::showBottomBar() {
    bottomBar_->setHidden(false);
    webView_->setSize({longSide(), shortSide() - WebBar::height()});
}

void NVFloatingWebViewFullScreen::hideBottomBar() {
    bottomBar_->setHidden(true);
    webView_->setSize(landscapeBounds().size());
}

void NVFloatingWebViewFullScreen::onClickClose() {
    kHubMessageNotification.post({.action = HubMessage::Action::SmobaTutorial});
    notify(&NVFullScreenDelegate::onFullScreenClose);
}

}  // namespace nv
