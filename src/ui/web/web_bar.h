#pragma once

#include "platform/web/web_view.h"
#include "ui/widgets/controls.h"

namespace nv {

/// The bar along the bottom of the screen, under a web page: back, forward, open outside, refresh and close.
class WebBar : public View {
public:
    /// In the dialog scale's units.
    struct Layout {
        double buttonSize = 0;
        double gap = 0;
    };

    /// In points.
    static double height();

    /// The page is a sibling of the bar.
    WebBar(double width, Layout layout, platform::WebView& page, Action onClose);

    /// Enables back and forward only where the page's history allows the step.
    void followHistory();

private:
    platform::WebView& page_;
    Button* buttonLeft_;
    Button* buttonRight_;
};

/// Adds a white page that ends where the bar begins, and that reaches the player's own network only at the
/// deployment's origins.
platform::WebView* addWebPage(View& parent, double width);

/// Hands the address to the desktop, if that has a program for it.
void openOutside(const std::string& url);

}  // namespace nv
