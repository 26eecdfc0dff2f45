#pragma once

#include <memory>
#include <optional>

#include "hub/link/link_protocol.h"
#include "hub/overlay/message_host.h"
#include "net/stats/usage_reports.h"
#include "platform/bluetooth/central.h"

namespace nv {

class ControllerLinkDelegate : public virtual Tracked {
public:
    virtual void linkDidConnect() = 0;
    /// The link was lost, or could not be made.
    virtual void linkDidEnd() = 0;
    virtual void linkDidReceiveReport(const InputReport& report) = 0;
    /// The preferences object holds the new kind.
    virtual void linkDidChangeKind() = 0;
};

/// Finds a controller that the system holds connected, links up with it, and keeps the player and the preferences
/// object informed. Pairing is the system's business.
class ControllerLink final : public platform::CentralDelegate, private LinkProtocol::Listener {
public:
    ControllerLink(ControllerLinkDelegate& delegate, MessageHost& messages);

    /// Allows a fresh series of attempts, from the next scan tick on.
    void startScanBluetooth();

    /// The player asks for a controller.
    void onButtonDetect();

private:
    enum class ConnectMode { Disconnected, Failed, Connected };

    // Scanning
    void enableScan();
    void removeScan();
    void onBLEScanEvent();
    void attemptConnection();
    bool retrieveConnectedPeripheralWithServices();
    void giveUpScanning();
    void prepareBleCheck();
    void checkBleConnection();
    bool isCentralManagerReady() const { return manager_.state() == platform::BluetoothState::PoweredOn; }
    bool isBluetoothOff() const { return manager_.state() == platform::BluetoothState::PoweredOff; }

    // The connection
    void didDiscoverPeripheral(const std::shared_ptr<platform::Peripheral>& peripheral, int rssi) override;
    void didConnectPeripheral(const std::shared_ptr<platform::Peripheral>& peripheral) override;
    void didFailToConnectPeripheral(const std::shared_ptr<platform::Peripheral>&) override;
    void didDisconnectPeripheral(const std::shared_ptr<platform::Peripheral>&) override;
    void showDialogConnectError();
    void setBLEConnectMode(ConnectMode mode);
    void forgetController();
    void reportUsage(UsageAction action) const;

    // What the controller says
    void protocolDidFindServices() override { discoverServiceTimer_.cancel(); }
    void protocolDidFailToWrite() override { manager_.cancelConnection(peripheral_); }
    void protocolDidReceiveAddress(const std::string& address) override;
    void protocolDidReceiveReport(const InputReport& report) override { delegate_.linkDidReceiveReport(report); }
    void updatePeripheralType(ControllerKind kind) override;

    ControllerLinkDelegate& delegate_;
    MessageHost& messages_;
    platform::Central manager_{this};

    bool scanEnable_ = false;
    int scanCount_ = 0;
    /// The player is waiting for the outcome.
    bool isMannullyScan_ = false;
    Timer scanTimer_;
    Timer powerCheckTimer_;

    ConnectMode connectMode_ = ConnectMode::Disconnected;
    /// Connected or connecting.
    std::shared_ptr<platform::Peripheral> peripheral_;
    std::optional<LinkProtocol> protocol_;
    Timer discoverServiceTimer_;
};

}  // namespace nv
