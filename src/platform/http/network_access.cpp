#include "platform/http/network_access.h"

#include <QCoreApplication>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>
#include <mutex>

#include "platform/core/leaving.h"
#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"

namespace nv::platform {
namespace {

/// A game that leaves by exit() waits no longer than this for a look-up under way, which may be fetching a proxy's
/// script.
constexpr int kMostExitMilliseconds = 3000;

SharedInstance<NetworkAccess>& sharedAccess() {
    static SharedInstance<NetworkAccess> instance;
    return instance;
}

/// A look-up under way would go on with what Qt and the proxy library keep while exit() destroys it.
void stopSharedWorker() {
    if (NetworkAccess* access = sharedAccess().find()) {
        access->stopWorker();
    }
}

}  // namespace

NetworkAccess& NetworkAccess::shared() {
    return sharedAccess().get([] {
        // Earlier than the application's children end: by then Qt has unloaded its TLS plug-in.
        qAddPostRoutine([] { sharedAccess().discard(); });
        stopWhenLeaving(stopSharedWorker);
        return new NetworkAccess;
    });
}

NetworkAccess::NetworkAccess() {
    worker_.setMaxThreadCount(1);
}

NetworkAccess::~NetworkAccess() {
    worker_.clear();
    // The owned objects go first, so that none of them hears its reply being torn down.
    qDeleteAll(QObjectList(children()));
}

void NetworkAccess::stopWorker() {
    worker_.clear();
    worker_.waitForDone(kMostExitMilliseconds);
}

void NetworkAccess::prepare(const QUrl& url, std::function<void(QNetworkAccessManager&)> send) {
    if (url.scheme() == "https") {
        // Loading the TLS library keeps it in objects that exit() destroys, and a worker that loaded it would lose them
        // while it runs. It takes a few milliseconds, once.
        static std::once_flag tlsIsLoaded;
        std::call_once(tlsIsLoaded, [] { prepareForLeaving([] { QSslConfiguration::defaultConfiguration(); }); });
    }
    worker_.start([this, url, send = std::move(send)] {
        const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
        static std::once_flag proxiesAreMade;
        std::call_once(proxiesAreMade, [] { prepareForLeaving(); });
        QMetaObject::invokeMethod(this, [this, proxy, send] {
            manager_.setProxy(proxy);
            runTurn([&] { send(manager_); });
        });
    });
}

}  // namespace nv::platform
