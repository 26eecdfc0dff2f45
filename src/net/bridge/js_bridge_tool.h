#pragma once

#include <string>
#include <string_view>

#include "net/bridge/browsing.h"
#include "net/bridge/downloads.h"
#include "net/bridge/uploads.h"
#include "platform/web/web_view.h"

namespace nv {

struct NVJSBridgeObjectProtocol;

/// The view around the page.
class NVJSWebViewDelegate : public virtual platform::Tracked {
public:
    virtual void nv_webViewDidStartLoad(platform::WebView&) {}
    virtual void nv_webViewDidFinishLoad(platform::WebView&) {}
    /// Also when the page's process has died.
    virtual void nv_webViewDidFailLoad(platform::WebView&) {}

    virtual void nv_webViewRequestRefresh() {}
    virtual void nv_webViewRequestClose() {}
    virtual void nv_webViewRequestHideBottom() {}
    virtual void nv_webViewRequestShowBottom() {}
    virtual void nv_webViewRequestLockSlide() {}

    /// The configuration folder has changed.
    virtual void nv_webViewRequestUpdate() {}
};

/// The object that our own pages know as "nvobject". It outlives them, so a batch runs to its end after its page has
/// closed; answers go to the page that is open when they are due.
class NVJSBridgeTool final : public platform::WebViewDelegate, private BridgePage {
public:
    static NVJSBridgeTool& sharedNVJSBridgeTool();

    /// From now on the bridge serves this view, and in it only the pages of the page and sync services.
    void attach(platform::WebView& webView, NVJSWebViewDelegate* delegate);

    /// A page's call. The arguments are an array of whatever it passed. An unknown method does nothing.
    void perform(std::string_view method, const platform::Json& arguments);

    /// Whether a page at this address gets the object.
    static bool servesPage(std::string_view url);

    BridgeDownloads& downloads() { return downloads_; }

private:
    friend NVJSBridgeObjectProtocol;

    void webViewDidStartLoad(platform::WebView& webView) override;
    void webViewDidFinishLoad(platform::WebView& webView) override;
    void webViewDidFailLoad(platform::WebView& webView, const std::string& error) override;
    void callPageFunction(const std::string& name, const std::string& argument) override;
    void requestUpdate() override;
    void tellView(void (NVJSWebViewDelegate::*request)());

    platform::Weak<platform::WebView> context_;
    platform::Weak<NVJSWebViewDelegate> delegate_;
    BridgeBrowsing browsing_{*this};
    BridgeDownloads downloads_{*this};
    BridgeUploads uploads_{*this};
};

}  // namespace nv
