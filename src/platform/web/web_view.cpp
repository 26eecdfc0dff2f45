#include "platform/web/web_view.h"

#include <QtMath>
#include <algorithm>
#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/core/qt_text.h"
#include "platform/http/network_overrides.h"
#include "platform/views/canvas.h"
#include "platform/views/touch.h"
#include "platform/web/page_keyboard.h"
#include "platform/web/page_process.h"

namespace nv::platform {
namespace {

using enum PageMessageType;

/// A finger that has not moved for this long flings nothing when it lifts.
constexpr double kRestTime = 0.04;

QStringList toQStrings(const std::vector<std::string>& texts) {
    QStringList list;
    std::ranges::transform(texts, std::back_inserter(list), toQString);
    return list;
}

QSize wholePoints(Size size) {
    return {qCeil(size.width), qCeil(size.height)};
}

}  // namespace

WebView::WebView(Rect frame)
    : View(frame), keyboard_(std::make_unique<PageKeyboard>([this](const PageMessage& message) {
          if (process_) {
              process_->sendAndSettle(message.type, message.arguments);
          }
      })) {
    setClipsToBounds(true);
}

WebView::~WebView() = default;

bool WebView::hasWorkUnderWay() {
    return PageProcess::isAnyBusy();
}

void WebView::setDelegate(Weak<WebViewDelegate> delegate) {
    delegate_ = std::move(delegate);
}

void WebView::setRequestHeaders(HttpHeaders headers) {
    headers_ = std::move(headers);
    sendSettings();
}

void WebView::setScalesPageToFit(bool scales) {
    scalesPageToFit_ = scales;
    sendSettings();
}

void WebView::setScrollEnabled(bool enabled) {
    scrollEnabled_ = enabled;
    sendSettings();
}

void WebView::keepOffLocalNetwork(std::vector<std::string> origins) {
    localNetworkOrigins_ = std::move(origins);
    sendSettings();
}

void WebView::exportObject(ScriptObject object) {
    object_ = std::move(object);
    sendSettings();
}

void WebView::load(const std::string& url) {
    const auto address = Url::parse(url);
    if (!address || !address->isWeb()) {
        return;
    }
    requestedUrl_ = url;
    if (!process_) {
        startProcess();
    }
    process_->sendAndSettle(Load, {toQString(url)});
}

void WebView::reload() {
    if (process_ && !url_.empty()) {
        process_->sendAndSettle(Reload);
    } else {
        load(requestedUrl_);
    }
}

void WebView::goBack() {
    if (canGoBack_) {
        process_->sendAndSettle(GoBack);
    }
}

void WebView::goForward() {
    if (canGoForward_) {
        process_->sendAndSettle(GoForward);
    }
}

void WebView::callPageFunction(const std::string& name, const std::string& argument) {
    if (process_) {
        process_->sendAndSettle(CallFunction, {toQString(name), toQString(argument)});
    }
}

void WebView::layoutSubviews() {
    sendSettings();
}

void WebView::draw(Canvas& canvas) const {
    if (process_ && !process_->picture().isNull()) {
        const QImage& picture = process_->picture();
        canvas.painter().drawImage(QRectF({0, 0}, QSizeF(picture.size()) / process_->density()), picture);
    }
}

void WebView::touchBegan(const Touch& touch) {
    if (process_ && !finger_) {
        finger_ = touch.id();
        fingerMovedAt_ = uptime();
        Keyboard::focus(*this);
        process_->send(FingerDown, {toQt(fromWindow(touch.location()))});
    }
}

void WebView::touchMoved(const Touch& touch) {
    if (finger_ == touch.id()) {
        fingerMovedAt_ = uptime();
        process_->send(FingerMove, {toQt(fromWindow(touch.location()))});
    }
}

void WebView::touchEnded(const Touch& touch) {
    if (finger_ == touch.id()) {
        finger_.reset();
        process_->sendAndSettle(FingerUp, {toQt(fromWindow(touch.location())), uptime() - fingerMovedAt_ > kRestTime});
    }
}

void WebView::touchCancelled(const Touch& touch) {
    if (finger_ == touch.id()) {
        finger_.reset();
        process_->send(FingerCancel);
    }
}

bool WebView::wheelTurned(Point location, Point delta) {
    if (process_) {
        process_->sendAndSettle(Wheel, {toQt(location), toQt(delta)});
    }
    return true;
}

TextInput* WebView::textInput() {
    return keyboard_.get();
}

void WebView::startProcess() {
    process_ = std::make_unique<PageProcess>([this](const PageMessage& message) { receive(message); },
                                             [this] { processDidEnd(); });
    process_->send(SetTrustRoot, {toQByteArray(networkOverrides().trustRoot)});
    sendSettings();
}

void WebView::processDidEnd() {
    log("the web view's process, nv-web, is missing or has ended");
    keepUntilTurnEnds(std::move(process_));
    if (!url_.empty()) {
        requestedUrl_ = std::exchange(url_, {});
    }
    canGoBack_ = canGoForward_ = false;
    finger_.reset();
    setNeedsDisplay();
    if (delegate_) {
        delegate_->webViewDidFailLoad(*this, "the page's process is not running");
    }
}

void WebView::sendSettings() {
    if (!process_) {
        return;
    }
    QVariantMap headers;
    for (const auto& [name, value] : headers_) {
        headers[toQString(name)] = toQString(value);
    }
    process_->send(SetHeaders, {QVariant(headers)});
    process_->send(SetScalesToFit, {scalesPageToFit_});
    process_->send(SetScrollEnabled, {scrollEnabled_});
    process_->send(SetLocalNetworkOrigins, {localNetworkOrigins_.has_value(),
                                            toQStrings(localNetworkOrigins_.value_or(std::vector<std::string>{}))});
    process_->send(Export, {toQString(object_.name), toQStrings(object_.methods), toQStrings(object_.origins)});
    process_->sendAndSettle(SetSize, {wholePoints(bounds().size())});
}

void WebView::receive(const PageMessage& message) {
    const auto text = [&](int index) { return message.get<QString>(index).toStdString(); };
    switch (message.type) {
        case MayNavigate:
            process_->send(NavigationAnswer, {!delegate_ || delegate_->shouldStartLoad(*this, text(0))});
            break;
        case History:
            url_ = text(0);
            canGoBack_ = message.get<bool>(1);
            canGoForward_ = message.get<bool>(2);
            break;
        case MethodCall:
            callMethod(text(0), text(1));
            break;
        case Caret:
            keyboard_->setCaret(message.get<QRectF>(0));
            kTextInputDidChange.post();
            break;
        case Picture:
            setNeedsDisplay();
            break;
        default:
            reportLoad(message);
    }
}

void WebView::reportLoad(const PageMessage& message) {
    if (!delegate_) {
        return;
    }
    if (message.type == LoadStarted) {
        delegate_->webViewDidStartLoad(*this);
    } else if (message.type == LoadFinished) {
        delegate_->webViewDidFinishLoad(*this);
    } else if (message.type == LoadFailed) {
        delegate_->webViewDidFailLoad(*this, message.get<QString>(0).toStdString());
    }
}

void WebView::callMethod(const std::string& method, const std::string& arguments) {
    const auto parsed = parseJson(arguments);
    if (parsed && parsed->is_array() && object_.handler && std::ranges::count(object_.methods, method) > 0) {
        // A copy, because the handler may export another object.
        const auto handler = object_.handler;
        handler(method, *parsed);
    }
}

}  // namespace nv::platform
