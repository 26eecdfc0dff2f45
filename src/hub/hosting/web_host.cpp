#include "hub/hosting/web_host.h"

namespace nv {

void WebHost::showFloatingWebView(const std::string& url) {
    auto& view = panels_.open<NVFloatingWebView>(Panel::WebView);
    view.setDelegate(this);
    view.show(url);
}

void WebHost::showFloatingWebViewFullScreen(const std::string& url) {
    auto& view = panels_.open<NVFloatingWebViewFullScreen>(Panel::FullScreenWebView);
    view.setDelegate(this);
    view.show(url);
}

void WebHost::onFullScreenClose() {
    panels_.close(Panel::FullScreenWebView);
    if (fullScreenClosed_) {
        fullScreenClosed_();
    }
}

}  // namespace nv
