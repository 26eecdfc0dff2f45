#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/json.h"
#include "platform/http/http_client.h"
#include "platform/views/view.h"

namespace nv::platform {

class PageKeyboard;
class PageProcess;
class WebView;
struct PageMessage;

/// All of it concerns the main frame.
class WebViewDelegate : public virtual Tracked {
public:
    /// Asked before every navigation: loads, links, redirects, reloads and steps through the history.
    virtual bool shouldStartLoad(WebView&, const std::string& /*url*/) { return true; }
    virtual void webViewDidStartLoad(WebView&) {}
    virtual void webViewDidFinishLoad(WebView&) {}
    /// Also when the page's process is missing or has died.
    virtual void webViewDidFailLoad(WebView&, const std::string& /*error*/) {}
};

/// A global object whose methods a page may call. The calls return nothing to the page.
struct ScriptObject {
    std::string name;
    std::vector<std::string> methods;
    /// As Url::origin writes them. Only a main frame of one of these has the object.
    std::vector<std::string> origins;
    /// The arguments are a JSON array of whatever the page passed.
    std::function<void(const std::string& method, const Json& arguments)> handler;
};

/// A web page with fingers, scrolling and text input. A process of its own draws it, from the first load until the
/// view ends. Without that process the view shows only its background, and the next load or reload tries again.
class WebView : public View {
public:
    explicit WebView(Rect frame = {});
    ~WebView() override;

    /// Whether any view waits for a load, or for its page to act on a call or a finger, so that virtual time can wait
    /// too. A page that has been silent for long no longer counts.
    static bool hasWorkUnderWay();

    void setDelegate(Weak<WebViewDelegate> delegate);

    /// Header fields for every request of the main frame, links and forms included.
    void setRequestHeaders(HttpHeaders headers);
    /// Shrinks a page that is wider than the view until it fits.
    void setScalesPageToFit(bool scales);
    void setScrollEnabled(bool enabled);
    /// From now on the page, and everything that it loads or sends, reaches the player's own network only at these
    /// origins (see HttpRequest::localNetworkOrigins); elsewhere there it fails as a network error does.
    void keepOffLocalNetwork(std::vector<std::string> origins);

    /// Anything but an http or https address loads nothing.
    void load(const std::string& url);
    void reload();
    bool canGoBack() const { return canGoBack_; }
    bool canGoForward() const { return canGoForward_; }
    void goBack();
    void goForward();
    /// The address of the page that is shown; empty before the first.
    const std::string& url() const { return url_; }

    /// Offers the object to the present page and to all later ones, in place of any earlier object.
    void exportObject(ScriptObject object);

    /// Calls a global function of the page, if it has one and its origin is one of the exported object's.
    void callPageFunction(const std::string& name, const std::string& argument);

protected:
    void layoutSubviews() override;
    void draw(Canvas& canvas) const override;
    int drawnLayerCount() const override { return 1; }
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;
    bool isControl() const override { return true; }
    bool keepsDrag() const override { return true; }
    bool wheelTurned(Point location, Point delta) override;
    TextInput* textInput() override;

private:
    void startProcess();
    void processDidEnd();
    void sendSettings();
    void receive(const PageMessage& message);
    void reportLoad(const PageMessage& message);
    void callMethod(const std::string& method, const std::string& arguments);

    Weak<WebViewDelegate> delegate_;
    HttpHeaders headers_;
    bool scalesPageToFit_ = false;
    bool scrollEnabled_ = true;
    std::optional<std::vector<std::string>> localNetworkOrigins_;
    ScriptObject object_;

    /// Null until the first load, and after the process has ended.
    std::unique_ptr<PageProcess> process_;
    std::unique_ptr<PageKeyboard> keyboard_;
    /// What a reload asks for when no page is shown.
    std::string requestedUrl_;
    std::string url_;
    bool canGoBack_ = false;
    bool canGoForward_ = false;

    /// The page follows one touch at a time.
    std::optional<int> finger_;
    double fingerMovedAt_ = 0;
};

}  // namespace nv::platform
