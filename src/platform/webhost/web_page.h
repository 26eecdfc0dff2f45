#pragma once

#include <QHash>
#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace nv::platform {

/// The engine's host names and the addresses, with ports, where it connects for them instead.
using HostAliases = QHash<QString, QString>;

/// The engine's page under our rules: where it may go, whom it trusts, and what it sends.
class WebPage : public QWebEnginePage {
public:
    /// `mayNavigate` decides for the main frame.
    WebPage(std::function<bool(const QUrl&)> mayNavigate, HostAliases hostAliases);

    void setHeaders(const QVariantMap& headers) { interceptor_.headers = headers; }
    /// When set, every request of the page reaches the player's own network only at these origins.
    void setLocalNetworkOrigins(const std::optional<QStringList>& origins);
    void setTrustRoot(const QByteArray& pem);
    void setScalesToFit(bool scales) { scalesToFit_ = scales; }
    void setScrollEnabled(bool enabled);

    /// How many requests the present page's scripts have started.
    int scriptRequests() const { return interceptor_.scriptRequests; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    void javaScriptAlert(const QUrl& origin, const QString& message) override;
    bool javaScriptConfirm(const QUrl& origin, const QString& message) override;
    QStringList chooseFiles(FileSelectionMode, const QStringList&, const QStringList&) override { return {}; }

private:
    struct Interceptor : QWebEngineUrlRequestInterceptor {
        void interceptRequest(QWebEngineUrlRequestInfo& request) override;
        bool mayReach(const QUrl& url);
        bool isOnLocalNetwork(const QString& host);

        QVariantMap headers;
        int scriptRequests = 0;
        HostAliases hostAliases;
        std::optional<std::vector<std::string>> localNetworkOrigins;
        /// Whether each host was found on the player's own network, so that a page of many requests waits for one
        /// look-up of each host.
        QHash<QString, bool> isLocalHost;
    };

    void judgeCertificate(QWebEngineCertificateError error) const;
    void fitWidth();
    void applyScrollLock();

    std::function<bool(const QUrl&)> mayNavigate_;
    Interceptor interceptor_;
    bool hasTrustRoot_ = false;
    bool scalesToFit_ = false;
    bool scrollEnabled_ = true;
};

}  // namespace nv::platform
