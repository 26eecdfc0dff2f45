// nv-proxy: answers each question on standard input with the proxy that the player's settings choose for its address,
// as Qt finds it for a program of the player's (see platform/http/proxy_protocol.h). It ends with its input, and with
// the game, even while the proxy library holds it.

#include <unistd.h>

#include <QNetworkProxyFactory>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <string>

#include "platform/core/own_process.h"
#include "platform/http/proxy_protocol.h"

namespace {

/// Makes the environment this one, changing only the variables that differ: the proxy library and what it loads may
/// keep what they have read of the others.
void becomeEnvironment(const QStringList& variables) {
    std::set<std::string> names;
    for (const QString& variable : variables) {
        const std::string entry = variable.toStdString();
        const std::size_t equals = entry.find('=');
        if (equals == std::string::npos || equals == 0) {
            continue;
        }
        const std::string name = entry.substr(0, equals);
        const char* value = entry.c_str() + equals + 1;
        names.insert(name);
        if (const char* held = std::getenv(name.c_str()); !held || std::strcmp(held, value) != 0) {
            setenv(name.c_str(), value, 1);
        }
    }
    std::set<std::string> gone;
    for (char** entry = environ; *entry; ++entry) {
        const std::string name(*entry, std::strcspn(*entry, "="));
        if (!names.contains(name)) {
            gone.insert(name);
        }
    }
    for (const std::string& name : gone) {
        unsetenv(name.c_str());
    }
}

/// The proxy library's thread of Qt's, which Qt would go on without.
void endWithoutThread(QtMsgType type, const QMessageLogContext& /*context*/, const QString& message) {
    if ((type == QtWarningMsg || type == QtCriticalMsg) &&
        message.startsWith(
            QLatin1String(nv::platform::kUnmadeThreadWarning.data(), nv::platform::kUnmadeThreadWarning.size()))) {
        std::cout << nv::platform::kProxyHostHasNoThread << std::flush;
        std::_Exit(EXIT_FAILURE);
    }
}

}  // namespace

int main() {
    if (!nv::platform::leaveWithTheGame(STDIN_FILENO)) {
        std::cout << nv::platform::kProxyHostHasNoThread << std::flush;
        std::_Exit(EXIT_FAILURE);
    }
    // Nothing else that Qt says reaches the player.
    qInstallMessageHandler(endWithoutThread);
    std::cout << nv::platform::kProxyHostIsReady << std::flush;
    for (std::string line; std::getline(std::cin, line);) {
        const nv::platform::ProxyQuestion question = nv::platform::decodeProxyQuestion(QByteArray::fromStdString(line));
        if (question.environment) {
            becomeEnvironment(*question.environment);
        }
        QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(question.url)).value(0);
        if (proxy.type() == QNetworkProxy::DefaultProxy) {
            proxy.setType(QNetworkProxy::NoProxy);
        }
        std::cout << nv::platform::encodeProxyAnswer(proxy).toStdString() << std::flush;
    }
    // What Qt and the proxy library keep would only be torn down.
    std::_Exit(EXIT_SUCCESS);
}
