#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/bluetooth/radio.h"
#include "support/private_bus.h"

namespace nv::test {

/// "org.bluez" on a private bus, with one powered adapter and one controller, for as long as the object lives. It
/// serves this process and others alike, but only while the test waits in `eventually`.
class MockBluez {
public:
    static constexpr const char* kLinkService = "6E400001-B5A3-F393-E0A9-E50E24DCCA9E";
    static constexpr const char* kWriteCharacteristic = "6E400002-B5A3-F393-E0A9-E50E24DCCA9E";
    static constexpr const char* kNotifyCharacteristic = "6E400003-B5A3-F393-E0A9-E50E24DCCA9E";

    /// The controller starts out paired, but not connected.
    explicit MockBluez(const PrivateBus& bus, const std::string& controllerName = "Norvik CRESTEL");
    ~MockBluez();

    void setPowered(bool powered);
    void advertise(int rssi);

    /// The system connects to the controller. Its services come with resolveServices.
    void connectController();
    void resolveServices();
    void disconnectController();

    /// Sets the notify characteristic's value, which is announced only to a subscriber or a reader.
    void notify(const platform::Bytes& packet);

    /// From now on calls of that method, such as "WriteValue", fail.
    void refuse(const std::string& method);

    /// How often a method, such as "StartNotify", has been called.
    int callsOf(const std::string& method) const;
    /// What has been written with response to the write characteristic.
    const std::vector<platform::Bytes>& writes() const;

private:
    class Service;
    std::unique_ptr<Service> service_;
};

}  // namespace nv::test
