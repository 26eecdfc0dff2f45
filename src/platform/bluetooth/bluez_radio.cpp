#include "platform/bluetooth/bluez_radio.h"

#include <QDBusObjectPath>
#include <QUuid>
#include <algorithm>

namespace nv::platform {
namespace {

const QString kAdapter = QStringLiteral("org.bluez.Adapter1");
const QString kDevice = QStringLiteral("org.bluez.Device1");
const QString kService = QStringLiteral("org.bluez.GattService1");
const QString kCharacteristic = QStringLiteral("org.bluez.GattCharacteristic1");

/// Every LE device has the generic access service, but BlueZ keeps it to itself and does not always list it.
constexpr std::string_view kGenericAccessService = "1800";

/// An identifier is derived from the object path, which holds the device's address.
constexpr QUuid kIdentifierSpace{0x7d1c52e4, 0x39ab, 0x4f60, 0x9b, 0x0e, 0x52, 0xc8, 0x17, 0xa4, 0x6d, 0x31};

std::string shortUuid(const QVariant& uuid) {
    const QString text = uuid.toString().toUpper();
    const bool isStandard = text.startsWith("0000") && text.endsWith("-0000-1000-8000-00805F9B34FB");
    return (isStandard ? text.mid(4, 4) : text).toStdString();
}

QString objectPath(const QVariant& value) {
    return value.value<QDBusObjectPath>().path();
}

}  // namespace

void BluezRadio::start(Weak<RadioListener> listener) {
    listener_ = std::move(listener);
    bluez_.connectToBus();
}

std::vector<PeripheralInfo> BluezRadio::connectedPeripherals(std::string_view service) const {
    std::vector<PeripheralInfo> peripherals;
    for (const QString& device : bluez_.objectsWith(kDevice)) {
        const QStringList uuids = bluez_.value(device, kDevice, "UUIDs").toStringList();
        const bool offers = service == kGenericAccessService ||
                            std::ranges::any_of(uuids, [&](const QString& uuid) { return shortUuid(uuid) == service; });
        if (offers && isConnected(device)) {
            peripherals.push_back(describe(device));
        }
    }
    return peripherals;
}

void BluezRadio::setScanning(bool scanning) {
    wantsScan_ = scanning;
    updateScan();
}

void BluezRadio::connect(const std::string& identifier, Completion completion) {
    const QStringList devices = bluez_.objectsWith(kDevice);
    const auto device =
        std::ranges::find(devices, identifier, [this](const QString& path) { return describe(path).identifier; });
    if (device == devices.end()) {
        completion(false);
        return;
    }
    Link& link = links_[identifier];
    link.device = *device;
    link.isUp = isConnected(*device);
    if (link.isUp) {
        completion(true);
        return;
    }
    link.isOurs = true;
    bluez_.call(*device, kDevice, "Connect", {}, [this, identifier, completion](bool succeeded) {
        if (!succeeded) {
            links_.erase(identifier);
        }
        completion(succeeded);
    });
}

void BluezRadio::disconnect(const std::string& identifier) {
    const auto link = links_.extract(identifier);
    if (!link) {
        return;
    }
    for (const QString& path : link.mapped().subscriptions) {
        bluez_.call(path, kCharacteristic, "StopNotify");
    }
    if (link.mapped().isOurs) {
        bluez_.call(link.mapped().device, kDevice, "Disconnect");
    }
}

void BluezRadio::discoverServices(const std::string& identifier, std::function<void(std::vector<Service>)> completion) {
    if (const auto link = links_.find(identifier); link != links_.end()) {
        link->second.awaitingServices = std::move(completion);
        updateLinks();
    }
}

void BluezRadio::write(const std::string& identifier, const Characteristic& characteristic, ByteSpan value,
                       Completion completion) {
    const QByteArray bytes(reinterpret_cast<const char*>(value.data()), std::ssize(value));
    bluez_.call(pathOf(identifier, characteristic), kCharacteristic, "WriteValue",
                {bytes, QVariantMap{{"type", "request"}}}, std::move(completion));
}

void BluezRadio::read(const std::string& identifier, const Characteristic& characteristic) {
    // BlueZ announces what it has read as a change of the value, so the reply would only repeat it.
    bluez_.call(pathOf(identifier, characteristic), kCharacteristic, "ReadValue", {QVariant(QVariantMap())});
}

void BluezRadio::subscribe(const std::string& identifier, const Characteristic& characteristic) {
    const QString path = pathOf(identifier, characteristic);
    if (!path.isEmpty() && links_.at(identifier).subscriptions.insert(path).second) {
        bluez_.call(path, kCharacteristic, "StartNotify");
    }
}

void BluezRadio::objectsDidChange() {
    const bool isPowered = !poweredAdapter().isEmpty();
    if (!isPowered) {
        links_.clear();
        scanningAdapter_.clear();
    }
    if (listener_) {
        listener_->radioDidChangeState(isPowered ? BluetoothState::PoweredOn : BluetoothState::PoweredOff);
    }
    updateLinks();
}

void BluezRadio::propertiesDidChange(const QString& path, const QString& interface, const QVariantMap& changed) {
    if (interface == kCharacteristic && changed.contains("Value")) {
        reportValue(path, changed["Value"].toByteArray());
    } else if (interface == kAdapter) {
        objectsDidChange();
    } else if (interface == kDevice) {
        updateLinks();
        if (changed.contains("RSSI") || changed.contains("Name")) {
            reportSighting(path);
        }
    }
}

void BluezRadio::updateScan() {
    // BlueZ refuses to start a scan while it is stopping one, so the changes go one at a time.
    const QString wanted = wantsScan_ ? poweredAdapter() : QString();
    if (isChangingScan_ || wanted == scanningAdapter_) {
        return;
    }
    isChangingScan_ = true;
    const auto next = [this](bool) {
        isChangingScan_ = false;
        updateScan();
    };
    if (scanningAdapter_.isEmpty()) {
        scanningAdapter_ = wanted;
        bluez_.call(wanted, kAdapter, "SetDiscoveryFilter", {QVariant(QVariantMap{{"Transport", "le"}})});
        bluez_.call(wanted, kAdapter, "StartDiscovery", {}, next);
    } else {
        bluez_.call(std::exchange(scanningAdapter_, {}), kAdapter, "StopDiscovery", {}, next);
    }
}

void BluezRadio::updateLinks() {
    for (auto entry = links_.begin(); entry != links_.end();) {
        Link& link = entry->second;
        const bool wasUp = std::exchange(link.isUp, isConnected(link.device));
        if (wasUp && !link.isUp) {
            const auto lost = links_.extract(entry++);
            if (listener_) {
                listener_->radioDidLoseLink(lost.key());
            }
            continue;
        }
        if (link.awaitingServices && bluez_.value(link.device, kDevice, "ServicesResolved").toBool()) {
            std::exchange(link.awaitingServices, {})(collectServices(link));
        }
        ++entry;
    }
}

void BluezRadio::reportSighting(const QString& device) {
    const QVariant rssi = bluez_.value(device, kDevice, "RSSI");
    if (wantsScan_ && rssi.isValid() && listener_) {
        listener_->radioDidSight(describe(device), rssi.toInt());
    }
}

void BluezRadio::reportValue(const QString& path, const QByteArray& value) {
    for (const auto& [identifier, link] : links_) {
        if (const auto found = link.characteristics.find(path); found != link.characteristics.end() && listener_) {
            // Copies, because the listener may end the link.
            listener_->radioDidReceive(std::string(identifier), Characteristic(found->second),
                                       Bytes(value.begin(), value.end()));
            return;
        }
    }
}

std::vector<Service> BluezRadio::collectServices(Link& link) const {
    std::vector<Service> services;
    const QStringList characteristics = bluez_.objectsWith(kCharacteristic);
    for (const QString& servicePath : bluez_.objectsWith(kService)) {
        if (objectPath(bluez_.value(servicePath, kService, "Device")) != link.device) {
            continue;
        }
        Service& service = services.emplace_back(Service{shortUuid(bluez_.value(servicePath, kService, "UUID"))});
        for (const QString& path : characteristics) {
            if (objectPath(bluez_.value(path, kCharacteristic, "Service")) == servicePath) {
                link.characteristics[path] = {service.uuid, shortUuid(bluez_.value(path, kCharacteristic, "UUID"))};
                service.characteristics.push_back(link.characteristics[path]);
            }
        }
    }
    return services;
}

QString BluezRadio::poweredAdapter() const {
    for (const QString& adapter : bluez_.objectsWith(kAdapter)) {
        if (bluez_.value(adapter, kAdapter, "Powered").toBool()) {
            return adapter;
        }
    }
    return {};
}

bool BluezRadio::isConnected(const QString& device) const {
    return bluez_.value(device, kDevice, "Connected").toBool();
}

PeripheralInfo BluezRadio::describe(const QString& device) const {
    // The alias is the player's to change, and the name tells which model this is.
    const QVariant name = bluez_.value(device, kDevice, "Name");
    const QUuid identifier = QUuid::createUuidV5(kIdentifierSpace, device);
    return {.identifier = identifier.toString(QUuid::WithoutBraces).toUpper().toStdString(),
            .name = (name.isValid() ? name : bluez_.value(device, kDevice, "Alias")).toString().toStdString()};
}

QString BluezRadio::pathOf(const std::string& identifier, const Characteristic& characteristic) const {
    if (const auto link = links_.find(identifier); link != links_.end()) {
        for (const auto& [path, candidate] : link->second.characteristics) {
            if (candidate == characteristic) {
                return path;
            }
        }
    }
    return {};
}

}  // namespace nv::platform
