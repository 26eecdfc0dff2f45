#pragma once

#include <optional>
#include <string>

#include "driver/controller_state.h"
#include "platform/bluetooth/radio.h"

namespace nv::sandbox {

/// A radio with at most one controller in reach, which speaks the link protocol as the real ones do.
class VirtualController : public platform::Radio, public virtual platform::Tracked {
public:
    /// The system now holds this controller connected, in place of any other.
    void switchOn(ControllerKind kind, const std::optional<std::string>& name = {});
    void switchOff();

    bool isBluetoothOn() const { return bluetoothOn_; }
    /// Without Bluetooth the controller switches itself off.
    void setBluetoothOn(bool on);

    /// Whether the library listens, and has had the first report.
    bool isLinked() const { return linked_; }

    /// Throws Failure until a controller has been switched on.
    ControllerState& state();

    /// Both go nowhere while there is no link.
    void sendReport(int dx = 0, int dy = 0);
    void notify(platform::ByteSpan packet);

private:
    void start(platform::Weak<platform::RadioListener> listener) override;
    std::vector<platform::PeripheralInfo> connectedPeripherals(std::string_view service) const override;
    void setScanning(bool /*scanning*/) override {}  // A connected controller does not advertise.
    void connect(const std::string& identifier, Completion completion) override;
    void disconnect(const std::string& identifier) override;
    void discoverServices(const std::string& identifier,
                          std::function<void(std::vector<platform::Service>)> completion) override;
    void write(const std::string& identifier, const platform::Characteristic& characteristic, platform::ByteSpan value,
               Completion completion) override;
    void read(const std::string& identifier, const platform::Characteristic& characteristic) override;
    void subscribe(const std::string& identifier, const platform::Characteristic& characteristic) override;

    bool holds(const std::string& identifier) const { return device_ && device_->identifier == identifier; }
    void dropLink();
    void reportPower();
    /// Sends what has been asked for, on a later turn and once somebody listens.
    void sendRepliesSoon();

    platform::Weak<platform::RadioListener> listener_;
    bool bluetoothOn_ = true;
    std::optional<platform::PeripheralInfo> device_;
    std::optional<ControllerState> state_;
    bool connected_ = false;
    bool subscribed_ = false;
    bool linked_ = false;
    std::vector<platform::Bytes> replies_;
};

}  // namespace nv::sandbox
