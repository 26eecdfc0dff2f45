#pragma once

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <optional>

#include "platform/core/run_loop.h"
#include "platform/http/http_client.h"

namespace nv::platform {

/// One request, from its start through its redirects to its completion. It owns itself, and one
/// that is still under way when the game ends is dropped without a call.
class HttpTransfer final : public QObject, public virtual Tracked {
public:
    HttpTransfer(HttpRequest request, HttpCompletion completion, HttpProgressHandler progress);
    ~HttpTransfer() override;

    static bool isAnyUnderWay();

    void fail(HttpError::Kind kind, std::string description);

private:
    void send(const QUrl& url);
    void route(const std::optional<QNetworkProxy>& proxy);
    void admit(const QList<QHostAddress>& addresses);
    void openThroughProxy();
    void openThroughProxyAt(const QList<QHostAddress>& addresses);
    bool isProxied() const;
    QUrl destination() const;
    void open();
    void keepCookies();
    void watch(QNetworkReply& reply);
    void noteActivity();
    void receive();
    void replyDidFinish();
    void redirect(int status, const QUrl& target);
    void finish(HttpResult result);
    void dropReply();

    HttpRequest request_;
    /// Empty once the transfer is over.
    HttpCompletion completion_;
    HttpProgressHandler progress_;
    QUrl url_;
    /// Where the request keeps away from the player's network, unless a page has named the origin.
    bool keepsOffPlayersNetwork_ = false;
    /// The player's proxy for the host, of type NoProxy when there is none, at its address.
    QNetworkProxy proxy_;
    /// What the host was found to resolve to, the one that is tried now first. Empty when the proxy looks it up.
    QList<QHostAddress> addresses_;
    QPointer<QNetworkReply> reply_;
    std::string body_;
    int redirects_ = 0;
    Timer timeout_;
    /// In real time, even on the manual clock.
    QDeadlineTimer patience_;
};

}  // namespace nv::platform
