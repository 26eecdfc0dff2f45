#pragma once

#include <string>

#include "net/bridge/js_bridge_tool.h"
#include "ui/web/web_bar.h"
#include "ui/widgets/panel.h"

namespace nv {

class NVFullScreenDelegate : public virtual Tracked {
public:
    virtual void onFullScreenClose() = 0;
};

/// One of our pages over the whole screen, with the bridge. Its delegate removes it.
class NVFloatingWebViewFullScreen : public OverlayPanel,
                                    public Delegating<NVFullScreenDelegate>,
                                    private NVJSWebViewDelegate {
public:
    NVFloatingWebViewFullScreen();

    void show(const std::string& url);

private:
    void nv_webViewDidStartLoad(platform::WebView& webView) override;
    void nv_webViewDidFinishLoad(platform::WebView& webView) override;
    void nv_webViewDidFailLoad(platform::WebView& webView) override;
    void nv_webViewRequestRefresh() override;
    void nv_webViewRequestClose() override;
    void nv_webViewRequestHideBottom() override;
    void nv_webViewRequestShowBottom() override;
    void nv_webViewRequestLockSlide() override;

    void showBottomBar();
    void hideBottomBar();
    void onClickClose();

    platform::WebView* webView_;
    WebBar* bottomBar_;
};

}  // namespace nv
