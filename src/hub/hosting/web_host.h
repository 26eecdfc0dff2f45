#pragma once

#include <functional>
#include <string>

#include "hub/overlay/panel_host.h"
#include "ui/web/floating_web_view.h"
#include "ui/web/full_screen_web_view.h"

namespace nv {

/// Opens and closes the two web views.
class WebHost final : public NVFloatingWebViewDelegate, public NVFullScreenDelegate {
public:
    explicit WebHost(PanelHost& panels) : panels_(panels) {}

    void showFloatingWebView(const std::string& url);
    void showFloatingWebViewFullScreen(const std::string& url);

    /// Also when the view is not open.
    void onFullScreenClose() override;

    /// Runs after each closing of the full-screen view, whose page may have changed the configuration folder.
    void onFullScreenClosed(std::function<void()> handler) { fullScreenClosed_ = std::move(handler); }

private:
    void onWebViewClose() override { panels_.close(Panel::WebView); }

    PanelHost& panels_;
    std::function<void()> fullScreenClosed_;
};

}  // namespace nv
