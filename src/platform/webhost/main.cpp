#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QUrl>
#include <cstdio>
#include <cstdlib>

#include "platform/core/own_process.h"
#include "platform/web/page_protocol.h"
#include "platform/webhost/engine_peer.h"
#include "platform/webhost/page_host.h"
#include "platform/webhost/page_relay.h"

namespace {

constexpr int kUsageError = 2;
/// In the engine's own numbering of its log levels: info, warning, error, fatal.
constexpr int kEngineFatalLevel = 3;

/// The engine draws in software, off screen, and makes no request of its own accord. It connects only through the
/// relay, loopback included, and looks up no name itself; since the relay carries no datagrams, a page's peer
/// connections send none: they may reach their servers over TCP through the relay, where the name or address is
/// judged like any other, and a peer's candidate that is a name leads nowhere. Its log would only be dropped by the
/// view, so it keeps it to fatal errors. It reads this when the first page is made.
void configureEngine(const nv::platform::PageRelay& relay, const nv::platform::HostAliases& hostAliases) {
    QStringList flags{"--disable-gpu",
                      "--disable-background-networking",
                      "--disable-component-update",
                      "--disable-logging",
                      QString("--log-level=%1").arg(kEngineFatalLevel),
                      "--touch-events=enabled",
                      "--disable-features=DnsOverHttps,PaintHolding",
                      "--proxy-server=" + relay.address(),
                      "--proxy-bypass-list=<-loopback>",
                      "--force-webrtc-ip-handling-policy=disable_non_proxied_udp"};
    if (geteuid() == 0) {
        // The engine refuses to run its sandbox as root.
        flags << "--no-sandbox";
    }
    // The relay looks up every name that the engine connects to. The engine's own look-ups, a peer connection's of
    // its servers and of its peers' candidates among them, would ask the DNS or, for a name under .local, every
    // interface by multicast: so every name is unknown to it, but the aliases, to which the relay connects, and the
    // relay's own address.
    QStringList rules;
    for (const auto& [host, address] : hostAliases.asKeyValueRange()) {
        rules << "MAP " + host + " " + address;
    }
    rules << "MAP * ~NOTFOUND"
          << "EXCLUDE " + QUrl(relay.address()).host();
    flags << "\"--host-resolver-rules=" + rules.join(',') + "\"";
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.join(' ').toUtf8());
}

/// The engine has much to say about having no display. A fatal message is kept, and the relay's, on one line, so that
/// the view knows it for ours.
void logOnlyFatal(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    // Qt would go on without the thread, and the page would never come.
    if ((type == QtWarningMsg || type == QtCriticalMsg) &&
        message.startsWith(
            QLatin1String(nv::platform::kUnmadeThreadWarning.data(), nv::platform::kUnmadeThreadWarning.size()))) {
        std::fprintf(stderr, "%s\n", nv::platform::kPageHostHasNoThread);
        std::_Exit(EXIT_FAILURE);
    }
    if (type == QtFatalMsg || qstrcmp(context.category, nv::platform::relayLog().categoryName()) == 0) {
        std::fprintf(stderr, "%s%s\n", nv::platform::kOwnLinePrefix, qPrintable(QString(message).replace('\n', ' ')));
    }
}

}  // namespace

int main(int argc, char** argv) {
    const QStringList arguments(argv + 1, argv + argc);
    const int socket = arguments.value(0).toInt();
    const int pixels = arguments.value(1).toInt();
    // The engine's own children must not hold these, or the view would not notice our end.
    if (socket <= 0 || pixels <= 0 || fcntl(socket, F_SETFD, FD_CLOEXEC) != 0 ||
        fcntl(pixels, F_SETFD, FD_CLOEXEC) != 0 || fcntl(nv::platform::kGameEndDescriptor, F_SETFD, FD_CLOEXEC) != 0) {
        std::fputs("usage: nv-web SOCKET PIXELS [HOST ADDRESS]...\nA web view starts this program.\n", stderr);
        return kUsageError;
    }
    // The page's own end comes on the main thread, which the engine may hold.
    if (!nv::platform::leaveWithTheGame(socket)) {
        std::fprintf(stderr, "%s\n", nv::platform::kPageHostHasNoThread);
        return EXIT_FAILURE;
    }
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("QT_QUICK_BACKEND", "software");
    qInstallMessageHandler(logOnlyFatal);

    QApplication application(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    nv::platform::HostAliases hostAliases;
    for (qsizetype index = 2; index + 1 < arguments.size(); index += 2) {
        hostAliases.insert(arguments[index], arguments[index + 1]);
    }
    nv::platform::PageRelay relay(hostAliases);
    configureEngine(relay, hostAliases);
    const nv::platform::PageHost host(socket, pixels, relay);
    return QApplication::exec();
}
