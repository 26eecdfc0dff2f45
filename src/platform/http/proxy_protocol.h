#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkProxy>
#include <QStringList>
#include <QUrl>
#include <optional>

/// What the game asks nv-proxy and hears back: one line each way for each address, the answers in the order of the
/// questions. Every word is percent-encoded, so that none holds a space or the end of a line. Both are built from this
/// header.
namespace nv::platform {

/// What nv-proxy says first, once it can answer.
inline constexpr char kProxyHostIsReady[] = "\n";
/// What it says instead of that or of an answer, before it ends, where the system makes no thread for it. No answer is
/// this line.
inline constexpr char kProxyHostHasNoThread[] = "-\n";

/// The address, and the whole environment as NAME=VALUE where it has changed since the process last heard of it: the
/// proxy library reads the proxy's variables for each question, as in the game.
struct ProxyQuestion {
    QUrl url;
    std::optional<QStringList> environment;
};

namespace detail {

/// Stands between the address and the environment, and no encoded word is this.
inline constexpr char kEnvironmentFollows[] = "=";

inline QByteArray proxyWord(const QString& text) {
    return text.toUtf8().toPercentEncoding();
}

inline QString proxyText(const QByteArray& word) {
    return QString::fromUtf8(QByteArray::fromPercentEncoding(word));
}

}  // namespace detail

inline QByteArray encodeProxyQuestion(const ProxyQuestion& question) {
    QByteArray line = question.url.toEncoded().toPercentEncoding();
    if (question.environment) {
        line += ' ';
        line += detail::kEnvironmentFollows;
        for (const QString& variable : *question.environment) {
            line += ' ' + detail::proxyWord(variable);
        }
    }
    return line + '\n';
}

/// From a line without its end.
inline ProxyQuestion decodeProxyQuestion(const QByteArray& line) {
    const QList<QByteArray> words = line.split(' ');
    ProxyQuestion question{.url = QUrl::fromEncoded(QByteArray::fromPercentEncoding(words.value(0))),
                           .environment = std::nullopt};
    if (words.value(1) == detail::kEnvironmentFollows) {
        question.environment.emplace();
        for (qsizetype index = 2; index < words.size(); ++index) {
            question.environment->append(detail::proxyText(words[index]));
        }
    }
    return question;
}

/// Its type as Qt numbers it, host, port, user and password.
inline QByteArray encodeProxyAnswer(const QNetworkProxy& proxy) {
    return QByteArray::number(proxy.type()) + ' ' + detail::proxyWord(proxy.hostName()) + ' ' +
           QByteArray::number(proxy.port()) + ' ' + detail::proxyWord(proxy.user()) + ' ' +
           detail::proxyWord(proxy.password()) + '\n';
}

/// From a line without its end; none where it is not an answer.
inline std::optional<QNetworkProxy> decodeProxyAnswer(const QByteArray& line) {
    constexpr int kWords = 5;
    const QList<QByteArray> words = line.split(' ');
    bool isType = false;
    bool isPort = false;
    const int type = words.value(0).toInt(&isType);
    const ushort port = words.value(2).toUShort(&isPort);
    if (words.size() != kWords || !isType || !isPort || type < QNetworkProxy::DefaultProxy ||
        type > QNetworkProxy::FtpCachingProxy) {
        return std::nullopt;
    }
    return QNetworkProxy(static_cast<QNetworkProxy::ProxyType>(type), detail::proxyText(words[1]), port,
                         detail::proxyText(words[3]), detail::proxyText(words[4]));
}

}  // namespace nv::platform
