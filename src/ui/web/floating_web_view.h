#pragma once

#include <string>

#include "ui/web/web_bar.h"
#include "ui/widgets/panel.h"

namespace nv {

class NVFloatingWebViewDelegate : public virtual Tracked {
public:
    virtual void onWebViewClose() = 0;
};

/// A strategy page over the left half of the screen, with the game still in sight. The page gets no bridge. Hidden
/// until its opener shows it; its delegate removes it.
class NVFloatingWebView : public OverlayPanel,
                          public Delegating<NVFloatingWebViewDelegate>,
                          private platform::WebViewDelegate {
public:
    NVFloatingWebView();

    void show(const std::string& url);

    bool shouldReceiveTouch(Point point) const override;

private:
    bool shouldStartLoad(platform::WebView&, const std::string& url) override;
    void webViewDidFinishLoad(platform::WebView&) override;

    platform::WebView* webView_;
    WebBar* bottomBar_;
    bool lastWasVideo_ = false;
};

}  // namespace nv
