#include "platform/webhost/page_host.h"

#include <QApplication>
#include <QWebEngineHistory>
#include <cstdlib>

namespace nv::platform {

using enum PageMessageType;

// Nothing needs saving, and the engine's orderly shutdown may wait for a page; hence _Exit.
PageHost::PageHost(int socket, int pixels, PageRelay& relay)
    : relay_(relay),
      channel_(socket, std::bind_front(&PageHost::receive, this), [] { std::_Exit(EXIT_SUCCESS); }),
      page_(std::bind_front(&PageHost::mayNavigate, this)),
      bridge_(page_,
              [this](const QString& method, const QString& arguments) {
                  channel_.send(MethodCall, {method, arguments});
              }),
      camera_(view_, channel_, pixels),
      input_(view_),
      settleWatch_(page_, std::bind_front(&PageHost::reportSettled, this)) {
    connect(&page_, &WebPage::renderProcessTerminated, [] { std::_Exit(EXIT_FAILURE); });
    connect(&page_, &WebPage::loadingChanged, this, &PageHost::reportLoad);
    connect(&page_, &WebPage::urlChanged, this, &PageHost::reportHistory);

    view_.setPage(&page_);
    view_.setContextMenuPolicy(Qt::NoContextMenu);
    view_.setWindowFlag(Qt::FramelessWindowHint);
    view_.move(0, 0);
}

void PageHost::receive(const PageMessage& message) {
    switch (message.type) {
        case SetSize:
            view_.resize(message.get<QSize>(0).expandedTo({1, 1}));
            view_.show();
            view_.setFocus();
            break;
        case SetHeaders:
            page_.setHeaders(message.get<QVariantMap>(0));
            break;
        case SetScalesToFit:
            page_.setScalesToFit(message.get<bool>(0));
            break;
        case SetScrollEnabled:
            page_.setScrollEnabled(message.get<bool>(0));
            break;
        case SetTrustRoot:
            page_.setTrustRoot(message.get<QByteArray>(0));
            break;
        case SetLocalNetworkOrigins: {
            std::vector<std::string> origins;
            std::ranges::transform(message.get<QStringList>(1), std::back_inserter(origins), &QString::toStdString);
            relay_.setLocalNetworkOrigins(message.get<bool>(0) ? std::optional(std::move(origins)) : std::nullopt);
            break;
        }
        case Export:
            bridge_.exportObject(message.get<QString>(0), message.get<QStringList>(1), message.get<QStringList>(2));
            break;
        case Load:
            settleWatch_.expectLoad();
            page_.load(QUrl(message.get<QString>(0)));
            break;
        case Reload:
            page_.triggerAction(WebPage::Reload);
            break;
        case GoBack:
            page_.triggerAction(WebPage::Back);
            break;
        case GoForward:
            page_.triggerAction(WebPage::Forward);
            break;
        case CallFunction:
            bridge_.callFunction(message.get<QString>(0), message.get<QString>(1));
            break;
        case PictureTaken:
            camera_.viewDidTakePicture();
            reportCaret();
            break;
        case Settle:
            settleWatch_.request(message.get<int>(0));
            break;
        default:
            input_.play(message);
    }
}

bool PageHost::mayNavigate(const QUrl& url) {
    channel_.send(MayNavigate, {url.toString(QUrl::FullyEncoded)});
    const auto answer = channel_.waitFor(NavigationAnswer);
    return answer && answer->get<bool>(0);
}

void PageHost::reportLoad(const QWebEngineLoadingInfo& load) {
    reportHistory();
    if (load.status() == QWebEngineLoadingInfo::LoadStartedStatus) {
        channel_.send(LoadStarted);
    } else if (load.status() == QWebEngineLoadingInfo::LoadSucceededStatus ||
               load.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
        // A server's own error page is a page like any other.
        channel_.send(LoadFinished);
    } else if (load.status() == QWebEngineLoadingInfo::LoadFailedStatus) {
        channel_.send(LoadFailed, {load.errorString()});
    }
}

void PageHost::reportHistory() {
    const QWebEngineHistory& history = *page_.history();
    const QUrl shown = history.count() > 0 ? history.currentItem().url() : QUrl();
    channel_.send(History, {shown.toString(QUrl::FullyEncoded), history.canGoBack(), history.canGoForward()});
}

void PageHost::reportCaret() {
    const QWidget* focus = view_.focusProxy();
    const QRectF caret = focus ? focus->inputMethodQuery(Qt::ImCursorRectangle).toRectF() : QRectF();
    if (std::exchange(caret_, caret) != caret) {
        channel_.send(Caret, {caret});
    }
}

bool PageHost::reportSettled(int number) {
    if (!camera_.flush()) {
        return false;
    }
    channel_.send(Settled, {number});
    return true;
}

}  // namespace nv::platform
