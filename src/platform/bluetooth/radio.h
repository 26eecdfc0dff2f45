#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/lifetime.h"

namespace nv::platform {

using Bytes = std::vector<std::uint8_t>;
using ByteSpan = std::span<const std::uint8_t>;

enum class BluetoothState { Unknown, PoweredOff, PoweredOn };

/// UUIDs are in upper case, and the standard ones in their short form, such as "1800".
struct Characteristic {
    std::string service;
    std::string uuid;

    friend bool operator==(const Characteristic&, const Characteristic&) = default;
};

struct Service {
    std::string uuid;
    std::vector<Characteristic> characteristics;
};

struct PeripheralInfo {
    /// A UUID that stays the same for one device.
    std::string identifier;
    std::string name;
};

/// What a radio reports unasked.
class RadioListener : public virtual Tracked {
public:
    /// Powering off ends every link without a report for each.
    virtual void radioDidChangeState(BluetoothState state) = 0;
    virtual void radioDidSight(const PeripheralInfo& peripheral, int rssi) = 0;
    virtual void radioDidLoseLink(const std::string& identifier) = 0;
    virtual void radioDidReceive(const std::string& identifier, const Characteristic& characteristic,
                                 ByteSpan value) = 0;
};

/// What a Central works through: the system's Bluetooth service, or a virtual controller. A radio may answer and
/// report at once or later, always inside a turn. The central puts off all of it to a later turn, except received
/// values, which its delegates get at once.
class Radio {
public:
    using Completion = std::function<void(bool succeeded)>;

    virtual ~Radio() = default;

    /// Reports the power state as soon as it is known, and every change of it.
    virtual void start(Weak<RadioListener> listener) = 0;

    /// The devices that the system holds connected and that offer the service.
    virtual std::vector<PeripheralInfo> connectedPeripherals(std::string_view service) const = 0;
    virtual void setScanning(bool scanning) = 0;

    virtual void connect(const std::string& identifier, Completion completion) = 0;
    /// Ends our use of the device, and not the system's own connection to it. Nothing is reported.
    virtual void disconnect(const std::string& identifier) = 0;

    /// A device that never names its services never completes.
    virtual void discoverServices(const std::string& identifier,
                                  std::function<void(std::vector<Service>)> completion) = 0;
    virtual void write(const std::string& identifier, const Characteristic& characteristic, ByteSpan value,
                       Completion completion) = 0;

    /// The values of both arrive through radioDidReceive.
    virtual void read(const std::string& identifier, const Characteristic& characteristic) = 0;
    virtual void subscribe(const std::string& identifier, const Characteristic& characteristic) = 0;
};

/// Centrals made from now on use this radio in place of the system's. For the sandbox and the tests.
void overrideRadio(std::shared_ptr<Radio> radio);

}  // namespace nv::platform
