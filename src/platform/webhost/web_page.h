#pragma once

#include <QWebEnginePage>
#include <QWebEngineUrlRequestInterceptor>
#include <functional>

namespace nv::platform {

/// The engine's page under our rules: where it may go, whom it trusts, and what it sends.
class WebPage : public QWebEnginePage {
public:
    /// `mayNavigate` decides for the main frame.
    explicit WebPage(std::function<bool(const QUrl&)> mayNavigate);

    void setHeaders(const QVariantMap& headers) { interceptor_.headers = headers; }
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

        QVariantMap headers;
        int scriptRequests = 0;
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
