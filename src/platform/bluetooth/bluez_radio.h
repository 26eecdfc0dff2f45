#pragma once

#include <map>
#include <set>

#include "platform/bluetooth/bluez_client.h"
#include "platform/bluetooth/radio.h"

namespace nv::platform {

/// The system's Bluetooth, through BlueZ.
class BluezRadio final : public Radio, private BluezClient::Observer {
public:
    void start(Weak<RadioListener> listener) override;
    std::vector<PeripheralInfo> connectedPeripherals(std::string_view service) const override;
    void setScanning(bool scanning) override;
    void connect(const std::string& identifier, Completion completion) override;
    void disconnect(const std::string& identifier) override;
    void discoverServices(const std::string& identifier, std::function<void(std::vector<Service>)> completion) override;
    void write(const std::string& identifier, const Characteristic& characteristic, ByteSpan value,
               Completion completion) override;
    void read(const std::string& identifier, const Characteristic& characteristic) override;
    void subscribe(const std::string& identifier, const Characteristic& characteristic) override;

private:
    /// A device that we use. The QStrings are object paths.
    struct Link {
        QString device;
        /// We asked for the connection, so it is ours to end.
        bool isOurs = false;
        bool isUp = false;
        std::function<void(std::vector<Service>)> awaitingServices;
        std::map<QString, Characteristic> characteristics;
        std::set<QString> subscriptions;
    };

    void objectsDidChange() override;
    void propertiesDidChange(const QString& path, const QString& interface, const QVariantMap& changed) override;

    void updateScan();
    void updateLinks();
    void reportSighting(const QString& device);
    void reportValue(const QString& path, const QByteArray& value);
    std::vector<Service> collectServices(Link& link) const;
    QString poweredAdapter() const;
    bool isConnected(const QString& device) const;
    PeripheralInfo describe(const QString& device) const;
    QString pathOf(const std::string& identifier, const Characteristic& characteristic) const;

    Weak<RadioListener> listener_;
    std::map<std::string, Link> links_;
    bool wantsScan_ = false;
    bool isChangingScan_ = false;
    /// The adapter that was asked to scan; empty when none is.
    QString scanningAdapter_;
    BluezClient bluez_{*this};
};

}  // namespace nv::platform
