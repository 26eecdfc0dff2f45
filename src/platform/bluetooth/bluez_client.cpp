#include "platform/bluetooth/bluez_client.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusPendingCallWatcher>

#include "platform/core/digest.h"
#include "platform/core/forked_child.h"
#include "platform/core/game_signals.h"
#include "platform/core/leaving.h"
#include "platform/core/log.h"

namespace nv::platform {
namespace {

constexpr double kRetryInterval = 5;
constexpr auto kDefaultBusAddress = "unix:path=/var/run/dbus/system_bus_socket";
constexpr auto kBluez = "org.bluez";
constexpr auto kBus = "org.freedesktop.DBus";
constexpr auto kLocal = "org.freedesktop.DBus.Local";
constexpr auto kObjectManager = "org.freedesktop.DBus.ObjectManager";
constexpr auto kProperties = "org.freedesktop.DBus.Properties";

constexpr std::pair<const char*, const char*> kSignals[] = {
    {kLocal, "Disconnected"},
    {kBus, "NameOwnerChanged"},
    {kObjectManager, "InterfacesAdded"},
    {kObjectManager, "InterfacesRemoved"},
    {kProperties, "PropertiesChanged"},
};

bool isReply(const QDBusMessage& message) {
    return message.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

BluezClient::BluezClient(Observer& observer) : observer_(observer) {
    countAsOurs(*this);
}

BluezClient::~BluezClient() {
    closeBus();
    countAsOurs(*this, false);
}

void BluezClient::connectToBus() {
    closeBus();
    // Qt's own way onto a bus waits for the daemon's greeting and for name look-ups. Opened as a plain peer, the
    // connection waits for nothing, and we greet the daemon ourselves.
    {
        // The first connection starts Qt's thread for its buses.
        const OurThreadsBlockGameSignals blocking;
        bus_ = connectToBusForUs([] {
            return QDBusConnection::connectToPeer(qEnvironmentVariable("DBUS_SYSTEM_BUS_ADDRESS", kDefaultBusAddress),
                                                  QString::fromStdString(makeUuid()));
        });
    }
    if (!bus_->isConnected()) {
        retryLater();
        return;
    }
    for (const auto& [interface, name] : kSignals) {
        bus_->connect({}, {}, interface, name, this, SLOT(receiveSignal(QDBusMessage)));
    }
    callBus("Hello");
    callBus("AddMatch", {QString("type='signal',sender='%1',member='NameOwnerChanged',arg0='%2'").arg(kBus, kBluez)});
    callBus("AddMatch", {QString("type='signal',sender='%1'").arg(kBluez)});
    callBus("GetNameOwner", {kBluez}, [this](const QDBusMessage& reply) {
        if (isReply(reply)) {
            setOwner(reply.arguments().value(0).toString());
        } else if (reply.errorName().endsWith("NameHasNoOwner")) {
            setOwner({});
        } else {
            retryLater();
        }
    });
}

QStringList BluezClient::objectsWith(const QString& interface) const {
    QStringList paths;
    for (const auto& [path, interfaces] : objects_.asKeyValueRange()) {
        if (interfaces.contains(interface)) {
            paths.append(path);
        }
    }
    return paths;
}

QVariant BluezClient::value(const QString& path, const QString& interface, const QString& property) const {
    return objects_.value(path).value(interface).value(property);
}

void BluezClient::call(const QString& path, const QString& interface, const QString& method,
                       const QVariantList& arguments, std::function<void(bool)> completion) {
    if (owner_.isEmpty() || path.isEmpty() || !QCoreApplication::instance()) {
        if (completion) {
            completion(false);
        }
        return;
    }
    send(QDBusMessage::createMethodCall(owner_, path, interface, method), arguments,
         [method, completion = std::move(completion)](const QDBusMessage& reply) {
             if (!isReply(reply)) {
                 log("Bluetooth: {} failed: {}", method.toStdString(), reply.errorMessage().toStdString());
             }
             if (completion) {
                 completion(isReply(reply));
             }
         });
}

void BluezClient::send(QDBusMessage message, const QVariantList& arguments, ReplyHandler handler) {
    message.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(message), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [watcher, handler = std::move(handler)] {
        watcher->deleteLater();
        if (handler) {
            runTurn([&] { handler(watcher->reply()); });
        }
    });
}

void BluezClient::callBus(const QString& method, const QVariantList& arguments, ReplyHandler handler) {
    send(QDBusMessage::createMethodCall(kBus, "/org/freedesktop/DBus", kBus, method), arguments, std::move(handler));
}

void BluezClient::closeBus() {
    if (bus_) {
        QDBusConnection::disconnectFromPeer(bus_->name());
        bus_.reset();
    }
}

void BluezClient::retryLater() {
    setOwner({});
    retry_.startOnce(kRetryInterval, [this] { connectToBus(); });
}

void BluezClient::setOwner(const QString& owner) {
    const bool hadOwner = !std::exchange(owner_, owner).isEmpty();
    objects_.clear();
    if (hadOwner || owner.isEmpty()) {
        observer_.objectsDidChange();
    }
    if (!owner.isEmpty()) {
        loadObjects();
    }
}

void BluezClient::loadObjects() {
    send(QDBusMessage::createMethodCall(owner_, "/", kObjectManager, "GetManagedObjects"), {},
         [this, owner = owner_](const QDBusMessage& reply) {
             if (owner != owner_) {
                 return;
             }
             if (!isReply(reply) || reply.signature() != "a{oa{sa{sv}}}") {
                 retryLater();
                 return;
             }
             const auto objects = qdbus_cast<QMap<QDBusObjectPath, Interfaces>>(reply.arguments().first());
             for (const auto& [path, interfaces] : objects.asKeyValueRange()) {
                 objects_[path.path()] = interfaces;
             }
             observer_.objectsDidChange();
         });
}

void BluezClient::receiveSignal(const QDBusMessage& signal) {
    // Any program may address a signal to us, so the sender decides whether it counts.
    runTurn([&] {
        if (signal.interface() == kLocal || signal.service() == kBus) {
            handleBusSignal(signal);
        } else if (signal.service() == owner_) {
            handleBluezSignal(signal);
        }
    });
}

void BluezClient::handleBusSignal(const QDBusMessage& signal) {
    if (signal.interface() == kLocal) {
        retryLater();
    } else if (signal.arguments().value(0).toString() == kBluez) {
        setOwner(signal.arguments().value(2).toString());
    }
}

void BluezClient::handleBluezSignal(const QDBusMessage& signal) {
    const QVariantList arguments = signal.arguments();
    if (signal.member() == "PropertiesChanged" && signal.signature() == "sa{sv}as") {
        const QString interface = arguments[0].toString();
        if (!objects_.value(signal.path()).contains(interface)) {
            return;
        }
        const auto changed = qdbus_cast<QVariantMap>(arguments[1]);
        QVariantMap& properties = objects_[signal.path()][interface];
        properties.insert(changed);
        for (const QString& invalidated : arguments[2].toStringList()) {
            properties.remove(invalidated);
        }
        observer_.propertiesDidChange(signal.path(), interface, changed);
    } else if (signal.member() == "InterfacesAdded" && signal.signature() == "oa{sa{sv}}") {
        const QString path = arguments[0].value<QDBusObjectPath>().path();
        const auto added = qdbus_cast<Interfaces>(arguments[1]);
        objects_[path].insert(added);
        observer_.objectsDidChange();
        for (const auto& [interface, properties] : added.asKeyValueRange()) {
            observer_.propertiesDidChange(path, interface, properties);
        }
    } else if (signal.member() == "InterfacesRemoved" && signal.signature() == "oas") {
        const QString path = arguments[0].value<QDBusObjectPath>().path();
        for (const QString& interface : arguments[1].toStringList()) {
            objects_[path].remove(interface);
        }
        if (objects_.value(path).isEmpty()) {
            objects_.remove(path);
        }
        observer_.objectsDidChange();
    }
}

}  // namespace nv::platform
