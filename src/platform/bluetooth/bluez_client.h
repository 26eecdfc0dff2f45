#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QMap>
#include <QObject>
#include <QVariantMap>
#include <functional>
#include <optional>

#include "platform/core/run_loop.h"

namespace nv::platform {

/// A mirror of BlueZ's objects on the system bus, and calls to them. It follows the service and the bus as they leave
/// and return; while either is away the mirror is empty.
class BluezClient : public QObject {
    Q_OBJECT

public:
    using Interfaces = QMap<QString, QVariantMap>;

    class Observer {
    public:
        /// Objects have come or gone, or it has turned out that there are none.
        virtual void objectsDidChange() = 0;
        /// Also called with all the properties of an object that has just come.
        virtual void propertiesDidChange(const QString& path, const QString& interface, const QVariantMap& changed) = 0;

    protected:
        ~Observer() = default;
    };

    explicit BluezClient(Observer& observer);
    ~BluezClient() override;

    void connectToBus();

    /// The paths of the objects that have the interface, in order.
    QStringList objectsWith(const QString& interface) const;
    /// Invalid when there is no such object or property.
    QVariant value(const QString& path, const QString& interface, const QString& property) const;

    void call(const QString& path, const QString& interface, const QString& method, const QVariantList& arguments = {},
              std::function<void(bool succeeded)> completion = {});

private Q_SLOTS:
    void receiveSignal(const QDBusMessage& signal);

private:
    using ReplyHandler = std::function<void(const QDBusMessage&)>;

    void send(QDBusMessage message, const QVariantList& arguments, ReplyHandler handler);
    void callBus(const QString& method, const QVariantList& arguments = {}, ReplyHandler handler = {});
    void closeBus();
    void retryLater();
    void setOwner(const QString& owner);
    void loadObjects();
    void handleBusSignal(const QDBusMessage& signal);
    void handleBluezSignal(const QDBusMessage& signal);

    Observer& observer_;
    std::optional<QDBusConnection> bus_;
    /// The unique bus name behind "org.bluez"; empty while there is none.
    QString owner_;
    QMap<QString, Interfaces> objects_;
    Timer retry_;
};

}  // namespace nv::platform
