#include "platform/http/http_transfer.h"

#include <QCoreApplication>
#include <QSslConfiguration>
#include <algorithm>
#include <chrono>
#include <set>

#include "platform/core/game_signals.h"
#include "platform/core/text.h"
#include "platform/http/local_network.h"
#include "platform/http/network_access.h"
#include "platform/http/network_overrides.h"

namespace nv::platform {
namespace {

using Kind = HttpError::Kind;

constexpr int kMaxRedirects = 10;
constexpr std::chrono::seconds kPatience{5};

enum RedirectStatus { MovedPermanently = 301, Found = 302, SeeOther = 303, Temporary = 307, Permanent = 308 };

bool isRedirect(int status) {
    return (status >= MovedPermanently && status <= SeeOther) || status == Temporary || status == Permanent;
}

/// Scheme, host and port, the port counted as its scheme's default where the address names none.
bool isSameOrigin(const QUrl& one, const QUrl& other) {
    constexpr int kHttpPort = 80;
    constexpr int kHttpsPort = 443;
    const auto portOf = [](const QUrl& url) { return url.port(url.scheme() == "https" ? kHttpsPort : kHttpPort); };
    return one.scheme() == other.scheme() && one.host() == other.host() && portOf(one) == portOf(other);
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
        request.setRawHeader("Host", url.authority().toUtf8());
        request.setPeerVerifyName(url.host());
        request.setUrl(destination);
    }
}

QNetworkRequest makeRequest(const QUrl& url, const QUrl& destination, const HttpHeaders& headers) {
    QNetworkRequest request(url);
    // We follow redirects ourselves, so that every hop gets the same checks and overrides.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setAttribute(QNetworkRequest::Http2AllowedAttribute, false);
    for (const auto& [name, value] : headers) {
        request.setRawHeader(QByteArray::fromStdString(name), QByteArray::fromStdString(value));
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
    addresses_.clear();
    noteActivity();
    const auto& origins = request_.localNetworkOrigins;
    keepsOffPlayersNetwork_ = origins && !isNamedOrigin(url.toEncoded().toStdString(), *origins);
    const QString host = aliasOf(url).host();
    if (const QHostAddress literal(host); !literal.isNull()) {
        // An address needs no look-up, and its name is nothing to us.
        admit({literal});
        return;
    }
    // Qt would look the name up on a thread of its own, which a game's exit() cannot stop and destroys what it uses.
    NetworkAccess::shared().lookUp(host, guard([this](const QList<QHostAddress>& found) { admit(found); }));
}

void HttpTransfer::admit(const QList<QHostAddress>& addresses) {
    if (!completion_) {
        return;
    }
    if (addresses.isEmpty()) {
        fail(Kind::Network, "the host was not found");
        return;
    }
    // Every address counts, since the connection may try each.
    const auto isLocal = [](const QHostAddress& address) { return isLocalNetworkAddress(address); };
    if (keepsOffPlayersNetwork_ && std::ranges::any_of(addresses, isLocal)) {
        fail(Kind::Network, "the host is on the player's own network");
        return;
    }
    addresses_ = addresses;
    connectToHost();
}

void HttpTransfer::connectToHost() {
    NetworkAccess::shared().prepare(destination(), guard([this](QNetworkAccessManager& manager) { open(manager); }));
}

/// The host's alias, at the address that is tried now: the name is not looked up a second time, when it might
/// resolve elsewhere.
QUrl HttpTransfer::destination() const {
    QUrl destination = aliasOf(url_);
    destination.setHost(addresses_.first().toString());
    return destination;
}

void HttpTransfer::open(QNetworkAccessManager& manager) {
    if (!completion_) {
        return;
    }
    const QNetworkRequest request = makeRequest(url_, destination(), request_.headers);
    reply_ = request_.method == HttpMethod::Post ? manager.post(request, QByteArray::fromStdString(request_.body))
                                                 : manager.get(request);
    NetworkAccess::shared().track(*reply_);
    watch(*reply_);
    // The reply starts in a queued call, and the first starts Qt's thread for the manager's connections: here, so that
    // the thread leaves the game's signals to the game.
    const GameSignalsBlocked blocked;
    QCoreApplication::sendPostedEvents(reply_, QEvent::MetaCall);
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
    if (status == 0 && isRefusedConnection(reply_->error()) && addresses_.size() > 1) {
        addresses_.removeFirst();
        dropReply();
        connectToHost();
        return;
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
