#include "support/mock_bluez.h"

#include <gtest/gtest.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVirtualObject>
#include <QUuid>

namespace nv::test {
namespace {

using Interfaces = QMap<QString, QVariantMap>;
using Objects = QMap<QDBusObjectPath, Interfaces>;

struct Object {
    QString path;
    QString interface;
};

const Object kAdapter{"/org/bluez/hci0", "org.bluez.Adapter1"};
const Object kDevice{kAdapter.path + "/dev_A1_B2_C3_D4_E5_F6", "org.bluez.Device1"};
const Object kService{kDevice.path + "/service000a", "org.bluez.GattService1"};
const Object kWriter{kService.path + "/char000b", "org.bluez.GattCharacteristic1"};
const Object kNotifier{kService.path + "/char000d", kWriter.interface};
const QString kObjectManager = "org.freedesktop.DBus.ObjectManager";

QVariant pathOf(const Object& object) {
    return QVariant::fromValue(QDBusObjectPath(object.path));
}

QString lowerCase(const char* uuid) {
    return QString(uuid).toLower();
}

}  // namespace

class MockBluez::Service : public QDBusVirtualObject {
public:
    explicit Service(const std::string& address)
        : bus(QDBusConnection::connectToBus(QString::fromStdString(address), QUuid::createUuid().toString())) {
        qDBusRegisterMetaType<Interfaces>();
        qDBusRegisterMetaType<Objects>();
        EXPECT_TRUE(bus.registerVirtualObject("/", this, QDBusConnection::SubPath));
    }

    ~Service() override {
        bus.unregisterObject("/", QDBusConnection::UnregisterTree);
        QDBusConnection::disconnectFromBus(bus.name());
    }

    void add(const Object& object, const QVariantMap& properties) {
        const Interfaces interfaces{{object.interface, properties}};
        objects[QDBusObjectPath(object.path)] = interfaces;
        bus.send(QDBusMessage::createSignal("/", kObjectManager, "InterfacesAdded")
                 << pathOf(object) << QVariant::fromValue(interfaces));
    }

    void remove(const Object& object) {
        objects.remove(QDBusObjectPath(object.path));
        bus.send(QDBusMessage::createSignal("/", kObjectManager, "InterfacesRemoved")
                 << pathOf(object) << QStringList{object.interface});
    }

    void set(const Object& object, const QVariantMap& changes) {
        objects[QDBusObjectPath(object.path)][object.interface].insert(changes);
        bus.send(QDBusMessage::createSignal(object.path, "org.freedesktop.DBus.Properties", "PropertiesChanged")
                 << object.interface << changes << QStringList());
    }

    QString introspect(const QString&) const override { return {}; }

    bool handleMessage(const QDBusMessage& call, const QDBusConnection&) override {
        calls.append(call.member());
        bus.send(refused.contains(call.member()) ? call.createErrorReply("org.bluez.Error.Failed", "refused")
                                                 : call.createReply(perform(call)));
        return true;
    }

    QDBusConnection bus;
    Objects objects;
    QStringList calls;
    QStringList refused;
    std::vector<platform::Bytes> writes;
    QByteArray value;
    bool isNotifying = false;

private:
    QVariantList perform(const QDBusMessage& call) {
        const QString method = call.member();
        if (method == "GetManagedObjects") {
            return {QVariant::fromValue(objects)};
        }
        if (call.path() == kDevice.path && (method == "Connect" || method == "Disconnect")) {
            set(kDevice, {{"Connected", method == "Connect"}});
        } else if (call.path() == kNotifier.path && (method == "StartNotify" || method == "StopNotify")) {
            isNotifying = method == "StartNotify";
        } else if (call.path() == kNotifier.path && method == "ReadValue" && call.signature() == "a{sv}") {
            set(kNotifier, {{"Value", value}});
            return {value};
        } else if (call.path() == kWriter.path && method == "WriteValue" && call.signature() == "aya{sv}" &&
                   qdbus_cast<QVariantMap>(call.arguments()[1])["type"] == "request") {
            const QByteArray bytes = call.arguments()[0].toByteArray();
            writes.emplace_back(bytes.begin(), bytes.end());
        }
        return {};
    }
};

MockBluez::MockBluez(const PrivateBus& bus, const std::string& controllerName)
    : service_(std::make_unique<Service>(bus.address())) {
    service_->add(kAdapter, {{"Powered", true}});
    service_->add(kDevice, {{"Address", "A1:B2:C3:D4:E5:F6"},
                            {"Name", QString::fromStdString(controllerName)},
                            {"Alias", "My controller"},
                            {"UUIDs", QStringList{"0000180f-0000-1000-8000-00805f9b34fb", lowerCase(kLinkService)}},
                            {"Connected", false},
                            {"ServicesResolved", false}});
    EXPECT_TRUE(service_->bus.registerService("org.bluez"));
}

MockBluez::~MockBluez() = default;

void MockBluez::setPowered(bool powered) {
    service_->set(kAdapter, {{"Powered", powered}});
    if (!powered) {
        disconnectController();
    }
}

void MockBluez::advertise(int rssi) {
    service_->set(kDevice, {{"RSSI", QVariant::fromValue(static_cast<short>(rssi))}});
}

void MockBluez::connectController() {
    service_->set(kDevice, {{"Connected", true}});
}

void MockBluez::resolveServices() {
    service_->add(kService, {{"UUID", lowerCase(kLinkService)}, {"Device", pathOf(kDevice)}});
    service_->add(kWriter, {{"UUID", lowerCase(kWriteCharacteristic)}, {"Service", pathOf(kService)}});
    service_->add(kNotifier, {{"UUID", lowerCase(kNotifyCharacteristic)}, {"Service", pathOf(kService)}});
    service_->set(kDevice, {{"ServicesResolved", true}});
}

void MockBluez::disconnectController() {
    service_->isNotifying = false;
    service_->set(kDevice, {{"Connected", false}, {"ServicesResolved", false}});
    for (const Object& object : {kNotifier, kWriter, kService}) {
        service_->remove(object);
    }
}

void MockBluez::notify(const platform::Bytes& packet) {
    service_->value = QByteArray(reinterpret_cast<const char*>(packet.data()), std::ssize(packet));
    if (service_->isNotifying) {
        service_->set(kNotifier, {{"Value", service_->value}});
    }
}

void MockBluez::refuse(const std::string& method) {
    service_->refused.append(QString::fromStdString(method));
}

int MockBluez::callsOf(const std::string& method) const {
    return static_cast<int>(service_->calls.count(QString::fromStdString(method)));
}

const std::vector<platform::Bytes>& MockBluez::writes() const {
    return service_->writes;
}

}  // namespace nv::test
