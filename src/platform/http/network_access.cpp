#include "platform/http/network_access.h"

#include <QCoreApplication>
#include <QNetworkProxyFactory>
#include <QSslConfiguration>

#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"

namespace nv::platform {

NetworkAccess& NetworkAccess::shared() {
    static SharedInstance<NetworkAccess> instance;
    return instance.get([] {
        // Earlier than the application's children end: by then Qt has unloaded its TLS plug-in.
        qAddPostRoutine([] { instance.discard(); });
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

void NetworkAccess::prepare(const QUrl& url, std::function<void(QNetworkAccessManager&)> send) {
    worker_.start([this, url, send = std::move(send)] {
        const QNetworkProxy proxy = QNetworkProxyFactory::proxyForQuery(QNetworkProxyQuery(url)).value(0);
        if (url.scheme() == "https") {
            QSslConfiguration::defaultConfiguration();
        }
        QMetaObject::invokeMethod(this, [this, proxy, send] {
            manager_.setProxy(proxy);
            runTurn([&] { send(manager_); });
        });
    });
}

}  // namespace nv::platform
