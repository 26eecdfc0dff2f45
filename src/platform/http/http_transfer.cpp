#include "platform/http/http_transfer.h"

#include <QCoreApplication>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QSslConfiguration>
#include <algorithm>
#include <chrono>
#include <optional>
#include <set>

#include "platform/core/game_signals.h"
#include "platform/core/text.h"
#include "platform/core/withdrawal.h"
#include "platform/http/local_network.h"
#include "platform/http/network_access.h"
#include "platform/http/network_overrides.h"
#include "platform/http/url.h"

namespace nv::platform {
namespace {

using Kind = HttpError::Kind;

constexpr int kMaxRedirects = 10;
constexpr std::chrono::seconds kPatience{5};

enum RedirectStatus { MovedPermanently = 301, Found = 302, SeeOther = 303, Temporary = 307, Permanent = 308 };

bool isRedirect(int status) {
    return (status >= MovedPermanently && status <= SeeOther) || status == Temporary || status == Permanent;
}

/// The port, its scheme's usual one where the address names none.
int portOf(const QUrl& url) {
    return url.port(usualPortOf(url.scheme().toStdString()));
}

/// Scheme, host and port.
bool isSameOrigin(const QUrl& one, const QUrl& other) {
    return one.scheme() == other.scheme() && one.host() == other.host() && portOf(one) == portOf(other);
}

/// The Host field as a server expects it: a name in its ASCII form, an IPv6 address in brackets, and the port only
/// where it is not the scheme's.
QByteArray hostFieldOf(const QUrl& url) {
    const QString host = url.host();
    const QHostAddress address(host);
    QString field = address.isNull()                                      ? QString::fromLatin1(QUrl::toAce(host))
                    : address.protocol() == QAbstractSocket::IPv6Protocol ? "[" + host + "]"
                                                                          : host;
    if (const int port = portOf(url); port != usualPortOf(url.scheme().toStdString())) {
        field += ":" + QString::number(port);
    }
    return field.toLatin1();
}

/// Whether the error means that no whole reply arrived, rather than that the reply has an error status.
bool isTransportError(QNetworkReply::NetworkError error) {
    return (error != QNetworkReply::NoError && error <= QNetworkReply::UnknownProxyError) ||
           error == QNetworkReply::ProtocolFailure;
}

/// Whether the host could not be reached at the address, so that the next address that its name has may be tried.
bool isRefusedConnection(QNetworkReply::NetworkError error) {
    return error == QNetworkReply::ConnectionRefusedError || error == QNetworkReply::UnknownNetworkError;
}

std::set<const HttpTransfer*>& transfers() {
    static auto& all = *new std::set<const HttpTransfer*>;
    return all;
}

/// Where the connection goes: to the host's alias, if it has one.
QUrl aliasOf(QUrl url) {
    const auto& aliases = networkOverrides().hostAliases;
    if (const auto alias = aliases.find(url.host().toStdString()); alias != aliases.end()) {
        url.setAuthority(QString::fromStdString(alias->second));
    }
    return url;
}

void applyOverrides(QNetworkRequest& request, const QUrl& destination) {
    const NetworkOverrides& overrides = networkOverrides();
    const QUrl url = request.url();
    if (!overrides.trustRoot.empty() && url.scheme() == "https") {
        QSslConfiguration tls = request.sslConfiguration();
        tls.addCaCertificates(QSslCertificate::fromData(QByteArray::fromStdString(overrides.trustRoot)));
        request.setSslConfiguration(tls);
    }
    if (!overrides.sequenceHeader.empty()) {
        static int sent = 0;
        request.setRawHeader(QByteArray::fromStdString(overrides.sequenceHeader), QByteArray::number(++sent));
    }
    if (destination != url) {
        request.setRawHeader("Host", hostFieldOf(url));
        if (const QString host = url.host(); QHostAddress(host).isNull()) {
            request.setPeerVerifyName(QString::fromLatin1(QUrl::toAce(host)));
        }
        request.setUrl(destination);
    }
}

QNetworkRequest makeRequest(const QUrl& url, const QUrl& destination, const HttpHeaders& headers,
                            QNetworkCookieJar& cookies) {
    QNetworkRequest request(url);
    // We follow redirects ourselves, so that every hop gets the same checks and overrides.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    // Qt would keep them by the address that the request goes to, which other hosts may share.
    request.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
    request.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
    }
    if (const QList<QNetworkCookie> kept = cookies.cookiesForUrl(url); !kept.isEmpty()) {
        request.setHeader(QNetworkRequest::CookieHeader, QVariant::fromValue(kept));
    }
    applyOverrides(request, destination);
    return request;
}

}  // namespace

HttpTransfer::HttpTransfer(HttpRequest request, HttpCompletion completion, HttpProgressHandler progress)
    : QObject(&NetworkAccess::shared()),
      request_(std::move(request)),
      completion_(completion ? std::move(completion) : [](const HttpResult&) {}),
      progress_(std::move(progress)) {
    transfers().insert(this);
    send(QUrl(QString::fromStdString(request_.url)));
}

HttpTransfer::~HttpTransfer() {
    dropReply();
    transfers().erase(this);
}

bool HttpTransfer::isAnyUnderWay() {
    return std::ranges::any_of(transfers(), [](const auto* transfer) { return !transfer->patience_.hasExpired(); });
}

void HttpTransfer::fail(Kind kind, std::string description) {
    finish({.error = HttpError{kind, std::move(description)}});
}

void HttpTransfer::send(const QUrl& url) {
    if (!hasAddress(request_.url)) {
        fail(Kind::NoAddress, "the request has no address");
        return;
    }
    const auto address = Url::parse(url.toEncoded().toStdString());
    if (!address || !address->isWeb()) {
        fail(Kind::BadAddress, "not an http or https address");
        return;
    }
    url_ = url;
    proxy_ = {};
    addresses_.clear();
    noteActivity();
    const auto& origins = request_.localNetworkOrigins;
    keepsOffPlayersNetwork_ = origins && !isNamedOrigin(url.toEncoded().toStdString(), *origins);
    const QUrl target = aliasOf(url);
    // The system may ask the whole link for such a name, and only the player's network answers it.
    if (keepsOffPlayersNetwork_ && isLinkLocalName(target.host())) {
        fail(Kind::Network, "the host is on the player's own network");
        return;
    }
    // By the name, as the player's other programs choose it, so that the hosts that the player keeps from the proxy
    // stay direct.
    NetworkAccess::shared().findProxy(target,
                                      guard([this](const std::optional<QNetworkProxy>& proxy) { route(proxy); }));
}

void HttpTransfer::route(const std::optional<QNetworkProxy>& proxy) {
    if (!completion_) {
        return;
    }
    if (!proxy) {
        fail(Kind::Network, "the player's proxy was not found");
        return;
    }
    proxy_ = *proxy;
    const QString host = aliasOf(url_).host();
    if (const QHostAddress literal(host); !literal.isNull()) {
        // An address needs no look-up, and its name is nothing to us.
        admit({literal});
    } else if (isProxied() && !keepsOffPlayersNetwork_) {
        // The proxy looks the name up, and may know names that no name server here does.
        openThroughProxy();
    } else {
        // Qt would look the name up on a thread of its own, which a game's exit() cannot stop and destroys what it
        // uses.
        NetworkAccess::shared().lookUp(host, guard([this](const QList<QHostAddress>& found) { admit(found); }));
    }
}

void HttpTransfer::admit(const QList<QHostAddress>& addresses) {
    if (!completion_) {
        return;
    }
    if (addresses.isEmpty()) {
        fail(Kind::Network, "the host was not found");
        return;
    }
    // Every address counts, since the connection may try each. A proxy could reach the player's network too, so the
    // request goes through it to the address that was checked.
    const auto isLocal = [](const QHostAddress& address) { return isLocalNetworkAddress(address); };
    if (keepsOffPlayersNetwork_ && std::ranges::any_of(addresses, isLocal)) {
        fail(Kind::Network, "the host is on the player's own network");
        return;
    }
    addresses_ = addresses;
    if (isProxied() || addresses_.size() == 1) {
        openThroughProxy();
        return;
    }
    // Qt, handed one address, would wait for a dead one as long as the system tries it, and a request is never sent
    // twice, so the address to hand it is found first.
    NetworkAccess::shared().reach(addresses_, portOf(aliasOf(url_)), guard([this](const QList<QHostAddress>& reached) {
                                      if (!completion_) {
                                          return;
                                      }
                                      if (reached.isEmpty()) {
                                          fail(Kind::Network, "the host could not be reached");
                                          return;
                                      }
                                      addresses_ = reached;
                                      open();
                                  }));
}

void HttpTransfer::openThroughProxy() {
    const QString proxyHost = proxy_.hostName();
    if (!isProxied() || !QHostAddress(proxyHost).isNull()) {
        open();
        return;
    }
    NetworkAccess::shared().lookUp(proxyHost, guard([this](const QList<QHostAddress>& found) {
                                       if (!completion_) {
                                           return;
                                       }
                                       if (found.isEmpty()) {
                                           fail(Kind::Network, "the proxy was not found");
                                           return;
                                       }
                                       if (found.size() == 1) {
                                           openThroughProxyAt(found);
                                           return;
                                       }
                                       // Past a dead address of the proxy's, as past one of a host's.
                                       NetworkAccess::shared().reach(found, proxy_.port(),
                                                                     guard([this](const QList<QHostAddress>& reached) {
                                                                         if (completion_) {
                                                                             openThroughProxyAt(reached);
                                                                         }
                                                                     }));
                                   }));
}

void HttpTransfer::openThroughProxyAt(const QList<QHostAddress>& addresses) {
    if (addresses.isEmpty()) {
        fail(Kind::Network, "the proxy could not be reached");
        return;
    }
    proxy_.setHostName(addresses.first().toString());
    open();
}

bool HttpTransfer::isProxied() const {
    return proxy_.type() != QNetworkProxy::NoProxy && proxy_.type() != QNetworkProxy::DefaultProxy;
}

/// The host's alias, at the address that is tried now: the name is not looked up a second time, when it might
/// resolve elsewhere. By the name when the proxy looks it up.
QUrl HttpTransfer::destination() const {
    QUrl destination = aliasOf(url_);
    if (!addresses_.isEmpty()) {
        destination.setHost(addresses_.first().toString());
    }
    return destination;
}

void HttpTransfer::open() {
    if (!completion_) {
        return;
    }
    QNetworkAccessManager& manager = NetworkAccess::shared().manager(proxy_);
    const QNetworkRequest request = makeRequest(url_, destination(), request_.headers, *manager.cookieJar());
    // Qt may make its thread for connections as the first reply is made, as well as when it starts.
    std::optional<QuietThreadStarts> quiet;
    if (!NetworkAccess::shared().hasConnectionThread()) {
        quiet.emplace();
    }
    reply_ = request_.method == HttpMethod::Post ? manager.post(request, QByteArray::fromStdString(request_.body))
                                                 : manager.get(request);
    NetworkAccess::shared().track(*reply_);
    watch(*reply_);
    // The reply starts in a queued call, and the first starts Qt's thread for the manager's connections: here, so that
    // the thread leaves the game's signals to the game, and so that the reply is sent through the proxy chosen for it,
    // which Qt asks for as it starts. The game's filters see the call too, and a thread that they start there is the
    // game's, since they never run held.
    std::optional<OurThreadsBlockGameSignals> blocking;
    if (!NetworkAccess::shared().hasConnectionThread()) {
        blocking.emplace();
    }
    QCoreApplication::sendPostedEvents(reply_, QEvent::MetaCall);
    if (quiet) {
        // Found now, so that a thread that the system has not made is known at once.
        NetworkAccess::shared().hasConnectionThread();
    }
}

/// By the name that the request was made to, as the player's browser keeps them.
void HttpTransfer::keepCookies() {
    const auto cookies = reply_->header(QNetworkRequest::SetCookieHeader).value<QList<QNetworkCookie>>();
    if (!cookies.isEmpty()) {
        reply_->manager()->cookieJar()->setCookiesFromUrl(cookies, url_);
    }
}

void HttpTransfer::watch(QNetworkReply& reply) {
    connect(&reply, &QNetworkReply::readyRead, this, [this] { runTurn([this] { receive(); }); });
    connect(&reply, &QNetworkReply::finished, this, [this] { runTurn([this] { replyDidFinish(); }); });
    const bool isUpload = request_.method == HttpMethod::Post;
    connect(&reply, isUpload ? &QNetworkReply::uploadProgress : &QNetworkReply::downloadProgress, this,
            [this](qint64 completed, qint64 total) {
                runTurn([&] {
                    noteActivity();
                    if (progress_ && completed > 0) {
                        progress_({completed, total});
                    }
                });
            });
}

void HttpTransfer::noteActivity() {
    patience_.setRemainingTime(kPatience);
    timeout_.startOnce(request_.timeout, [this] { fail(Kind::TimedOut, "the request timed out"); });
}

void HttpTransfer::receive() {
    noteActivity();
    // Piece by piece, because a small compressed reply can unpack to any size.
    constexpr qint64 kPieceSize = 1 << 16;
    for (QByteArray piece; !(piece = reply_->read(kPieceSize)).isEmpty();) {
        body_.append(piece.constData(), piece.size());
        if (body_.size() > request_.maxReplySize) {
            fail(Kind::TooLarge, "the reply is too large");
            return;
        }
    }
}

void HttpTransfer::replyDidFinish() {
    receive();
    if (!reply_) {
        return;
    }
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0 && isRefusedConnection(reply_->error()) && !isProxied() && addresses_.size() > 1) {
        addresses_.removeFirst();
        dropReply();
        open();
        return;
    }
    if (status != 0) {
        keepCookies();
    }
    if (status == 0 || isTransportError(reply_->error())) {
        const bool isTls = reply_->error() == QNetworkReply::SslHandshakeFailedError;
        // Qt's text may quote the address, whose query is nothing for a log.
        fail(isTls ? Kind::Certificate : Kind::Network,
             reply_->errorString().replace(reply_->url().toString(), url_.host()).toStdString());
    } else if (isRedirect(status) && reply_->hasRawHeader("Location")) {
        redirect(status, url_.resolved(QUrl::fromEncoded(reply_->rawHeader("Location"))));
    } else {
        const std::string contentType = reply_->rawHeader("Content-Type").toStdString();
        finish({.status = status,
                .mediaType = lowercased(trimmed(contentType.substr(0, contentType.find(';')))),
                .body = std::move(body_)});
    }
}

void HttpTransfer::redirect(int status, const QUrl& target) {
    if (++redirects_ > kMaxRedirects) {
        fail(Kind::Network, "too many redirects");
        return;
    }
    if (url_.scheme() == "https" && target.scheme() != "https") {
        fail(Kind::BadAddress, "a redirect leads away from https");
        return;
    }
    // A body holds what the service was trusted with, such as a password, and another origin may be anybody.
    if (request_.method == HttpMethod::Post && !request_.body.empty() && !isSameOrigin(target, url_)) {
        fail(Kind::Network, "a redirect leads the request's body to another origin");
        return;
    }
    if (status != Temporary && status != Permanent) {
        request_.method = HttpMethod::Get;
        request_.headers.erase("Content-Type");
        request_.body.clear();
    }
    if (target.authority() != url_.authority()) {
        request_.headers.erase("Authorization");
    }
    dropReply();
    body_.clear();
    send(target);
}

void HttpTransfer::finish(HttpResult result) {
    if (!completion_) {
        return;
    }
    dropReply();
    timeout_.cancel();
    transfers().erase(this);
    post([completion = std::exchange(completion_, {}), result = std::move(result)] { completion(result); });
    deleteLater();
}

void HttpTransfer::dropReply() {
    if (QNetworkReply* reply = std::exchange(reply_, nullptr)) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

}  // namespace nv::platform
