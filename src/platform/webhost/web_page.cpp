#include "platform/webhost/web_page.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSslConfiguration>
#include <QWebEngineCertificateError>
#include <QWebEngineNewWindowRequest>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <algorithm>

namespace nv::platform {
namespace {

constexpr double kSmallestZoom = 0.25;

bool isWeb(const QUrl& url) {
    return url.scheme() == "http" || url.scheme() == "https";
}

constexpr auto kDialogStyle = R"(
    QMessageBox { background: white }
    QLabel { color: #222; font-size: 16px; padding: 12px 0 }
    QPushButton { min-width: 96px; min-height: 38px; border: none; border-radius: 6px; outline: none;
                  background: #e9ebef; color: #222; font-size: 15px }
    QPushButton:default { background: #1e88e5; color: white })";

/// Shows a page's message with buttons that a finger can hit. True when the player agrees.
bool ask(const QWebEnginePage& page, const QString& message, bool mayRefuse) {
    QMessageBox box(QWebEngineView::forPage(&page));
    box.setStyleSheet(kDialogStyle);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.setDefaultButton(box.addButton("确定", QMessageBox::AcceptRole));
    if (mayRefuse) {
        box.addButton("取消", QMessageBox::RejectRole);
    }
    box.exec();
    return box.clickedButton() == box.defaultButton();
}

}  // namespace

// The default profile is off the record: nothing of a page reaches the disk.
WebPage::WebPage(std::function<bool(const QUrl&)> mayNavigate) : mayNavigate_(std::move(mayNavigate)) {
    settings()->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    settings()->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    settings()->setAttribute(QWebEngineSettings::PlaybackRequiresUserGesture, false);
    settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    setUrlRequestInterceptor(&interceptor_);

    connect(this, &WebPage::certificateError, this, &WebPage::judgeCertificate);
    connect(this, &WebPage::newWindowRequested, this, [this](const QWebEngineNewWindowRequest& request) {
        // There is only this window.
        if (request.isUserInitiated() && isWeb(request.requestedUrl())) {
            load(request.requestedUrl());
        }
    });
    connect(this, &WebPage::loadFinished, this, [this](bool succeeded) {
        applyScrollLock();
        if (succeeded && scalesToFit_) {
            fitWidth();
        }
    });
}

void WebPage::setTrustRoot(const QByteArray& pem) {
    hasTrustRoot_ = !pem.isEmpty();
    if (hasTrustRoot_) {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setCaCertificates(QSslCertificate::fromData(pem));
        QSslConfiguration::setDefaultConfiguration(tls);
    }
}

void WebPage::setScrollEnabled(bool enabled) {
    if (std::exchange(scrollEnabled_, enabled) != enabled) {
        applyScrollLock();
    }
}

bool WebPage::acceptNavigationRequest(const QUrl& url, NavigationType, bool isMainFrame) {
    return !isMainFrame || (mayNavigate_(url) && isWeb(url));
}

void WebPage::javaScriptAlert(const QUrl&, const QString& message) {
    ask(*this, message, false);
}

bool WebPage::javaScriptConfirm(const QUrl&, const QString& message) {
    return ask(*this, message, true);
}

void WebPage::Interceptor::interceptRequest(QWebEngineUrlRequestInfo& request) {
    if (request.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeXhr) {
        ++scriptRequests;
    } else if (request.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        scriptRequests = 0;
        for (const auto& [name, value] : headers.asKeyValueRange()) {
            request.setHttpHeader(name.toUtf8(), value.toString().toUtf8());
        }
    }
}

void WebPage::judgeCertificate(QWebEngineCertificateError error) const {
    // The engine knows only the system's roots, so a chain to the extra one is checked here.
    if (hasTrustRoot_ && error.type() == QWebEngineCertificateError::CertificateAuthorityInvalid &&
        QSslCertificate::verify(error.certificateChain(), error.url().host()).isEmpty()) {
        error.acceptCertificate();
    } else {
        error.rejectCertificate();
    }
}

void WebPage::fitWidth() {
    // The zoom stays from page to page, so each one is measured afresh.
    setZoomFactor(1);
    runJavaScript("innerWidth / document.documentElement.scrollWidth", QWebEngineScript::ApplicationWorld,
                  [this](const QVariant& fit) {
                      if (fit.toDouble() > 0) {
                          setZoomFactor(std::clamp(fit.toDouble(), kSmallestZoom, 1.0));
                      }
                  });
}

void WebPage::applyScrollLock() {
    // A sheet of our own leaves the page's styles as they are, and its inner scrolling areas free.
    runJavaScript(QString(R"(
        if (!window.scrollLock) {
            window.scrollLock = new CSSStyleSheet();
            document.adoptedStyleSheets = [...document.adoptedStyleSheets, scrollLock];
        }
        scrollLock.replaceSync('%1');)")
                      .arg(scrollEnabled_ ? "" : "html { overflow: hidden !important }"),
                  QWebEngineScript::ApplicationWorld);
}

}  // namespace nv::platform
