#include "platform/http/url.h"

#include <QHostAddress>
#include <QUrl>

namespace nv::platform {
namespace {

constexpr int kHttpPort = 80;
constexpr int kHttpsPort = 443;
constexpr std::size_t kEscapeLength = 3;

bool startsWithEscape(std::string_view text) {
    constexpr std::string_view kHexDigits = "0123456789abcdefABCDEF";
    return text.size() >= kEscapeLength && text[0] == '%' && text.find_first_not_of(kHexDigits, 1) >= kEscapeLength;
}

std::string escapeAllBut(std::string_view text, const QByteArray& kept) {
    return QByteArray(text.data(), std::ssize(text)).toPercentEncoding(kept).toStdString();
}

}  // namespace

int usualPortOf(std::string_view scheme) {
    return scheme == "https" ? kHttpsPort : scheme == "http" ? kHttpPort : -1;
}

std::optional<Url> Url::parse(std::string_view text) {
    const QUrl parsed(QString::fromUtf8(text.data(), std::ssize(text)));
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty()) {
        return std::nullopt;
    }
    Url url{.scheme = parsed.scheme().toStdString(),
            .host = parsed.host(QUrl::FullyEncoded).toStdString(),
            .path = parsed.path(QUrl::FullyEncoded).toStdString(),
            .query = parsed.query(QUrl::FullyEncoded).toStdString()};
    const int usualPort = usualPortOf(url.scheme);
    if (parsed.port(usualPort) != usualPort) {
        url.port = parsed.port();
    }
    return url;
}

std::string Url::origin() const {
    const bool isIpv6 = host.find(':') != std::string::npos;
    return scheme + "://" + (isIpv6 ? "[" + host + "]" : host) + (port ? ":" + std::to_string(*port) : "");
}

bool Url::isWeb() const {
    return scheme == "http" || scheme == "https";
}

bool Url::isLoopback() const {
    return host == "localhost" || QHostAddress(QString::fromStdString(host)).isLoopback();
}

std::string escapeUrl(std::string_view text) {
    std::string escaped;
    for (; !text.empty(); text.remove_prefix(1)) {
        escaped += startsWithEscape(text) ? "%" : escapeAllBut(text.substr(0, 1), ":/?#[]@!$&'()*+,;=");
    }
    return escaped;
}

std::string escapeUrlComponent(std::string_view text) {
    return escapeAllBut(text, {});
}

std::optional<std::string> unescapeUrl(std::string_view text) {
    for (auto at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
        if (!startsWithEscape(text.substr(at))) {
            return std::nullopt;
        }
    }
    const QByteArray bytes = QByteArray::fromPercentEncoding(QByteArray(text.data(), std::ssize(text)));
    return bytes.isValidUtf8() ? std::optional(bytes.toStdString()) : std::nullopt;
}

std::string encodeForm(const FormFields& fields) {
    std::string form;
    for (const auto& [name, value] : fields) {
        form += (form.empty() ? "" : "&") + escapeUrlComponent(name) + "=" + escapeUrlComponent(value);
    }
    return form;
}

}  // namespace nv::platform
