#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/bluetooth/peripheral.h"

namespace nv::platform {

/// No operation is called from inside a request to the central.
class CentralDelegate : public virtual Tracked {
public:
    virtual void centralDidUpdateState(BluetoothState) {}
    virtual void didDiscoverPeripheral(const std::shared_ptr<Peripheral>&, int /*rssi*/) {}
    virtual void didConnectPeripheral(const std::shared_ptr<Peripheral>&) {}
    virtual void didFailToConnectPeripheral(const std::shared_ptr<Peripheral>&) {}
    /// The link was lost or cancelled, or Bluetooth went off.
    virtual void didDisconnectPeripheral(const std::shared_ptr<Peripheral>&) {}
};

/// The Bluetooth LE central. Nothing blocks. No bus, no Bluetooth service and no adapter all read as powered off.
class Central final : public RadioListener {
public:
    explicit Central(Weak<CentralDelegate> delegate);
    ~Central() override;

    BluetoothState state() const { return state_; }

    /// The devices that the system holds connected and that offer the service.
    std::vector<std::shared_ptr<Peripheral>> retrieveConnectedPeripherals(std::string_view service);

    /// Looks for every device, until stopScan or until Bluetooth goes off.
    void startScan();
    void stopScan();

    /// Reports success or failure, also for a peripheral that is connected already.
    void connect(const std::shared_ptr<Peripheral>& peripheral);

    /// Ends our link, or the attempt at one, and reports a disconnection. The system's own connection stays.
    void cancelConnection(const std::shared_ptr<Peripheral>& peripheral);

private:
    void radioDidChangeState(BluetoothState state) override;
    void radioDidSight(const PeripheralInfo& info, int rssi) override;
    void radioDidLoseLink(const std::string& identifier) override;
    void radioDidReceive(const std::string& identifier, const Characteristic& characteristic, ByteSpan value) override;

    std::shared_ptr<Peripheral> peripheralFor(const PeripheralInfo& info);
    void finishConnecting(const std::shared_ptr<Peripheral>& peripheral, bool succeeded);
    void endLink(std::shared_ptr<Peripheral> peripheral);
    void tellDelegate(std::function<void(CentralDelegate&)> report);

    Weak<CentralDelegate> delegate_;
    std::shared_ptr<Radio> radio_;
    BluetoothState state_ = BluetoothState::Unknown;
    bool scanning_ = false;
    /// The peripherals that are connected or connecting, by identifier.
    std::map<std::string, std::shared_ptr<Peripheral>> links_;
};

}  // namespace nv::platform
