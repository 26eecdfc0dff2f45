#pragma once

#include <QWebEngineLoadingInfo>
#include <QWebEngineView>

#include "platform/web/page_channel.h"
#include "platform/webhost/page_camera.h"
#include "platform/webhost/page_input.h"
#include "platform/webhost/page_relay.h"
#include "platform/webhost/script_bridge.h"
#include "platform/webhost/settle_watch.h"
#include "platform/webhost/web_page.h"

namespace nv::platform {

/// The far side of one web view: it carries out the view's messages and reports what the page does.
/// The process ends when the view goes away or the page's renderer dies.
class PageHost : public QObject {
public:
    PageHost(int socket, int pixels, PageRelay& relay);

private:
    void receive(const PageMessage& message);
    bool mayNavigate(const QUrl& url);
    void reportLoad(const QWebEngineLoadingInfo& load);
    void reportHistory();
    void reportCaret();
    bool reportSettled(int number);

    PageRelay& relay_;
    PageChannel channel_;
    WebPage page_;
    QWebEngineView view_;
    ScriptBridge bridge_;
    PageCamera camera_;
    PageInput input_;
    SettleWatch settleWatch_;
    QRectF caret_;
};

}  // namespace nv::platform
