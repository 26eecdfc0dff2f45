#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/bluetooth/radio.h"
#include "platform/core/run_loop.h"

namespace nv::platform {

class Peripheral;

class PeripheralDelegate : public virtual Tracked {
public:
    virtual void didDiscoverServices(Peripheral&) {}
    virtual void didDiscoverCharacteristics(Peripheral&, const Service&) {}
    virtual void didWriteValue(Peripheral&, const Characteristic&, bool /*succeeded*/) {}
    /// A value that was read or notified.
    virtual void didUpdateValue(Peripheral&, const Characteristic&, ByteSpan /*value*/) {}
};

enum class PeripheralState { Disconnected, Connecting, Connected };

/// A Bluetooth LE device, as a Central hands it out. Requests do nothing unless it is connected, and an answer never
/// outlives the connection in which it was asked for.
class Peripheral : public std::enable_shared_from_this<Peripheral> {
public:
    Peripheral(std::shared_ptr<Radio> radio, PeripheralInfo info);

    const std::string& identifier() const { return info_.identifier; }
    const std::string& name() const { return info_.name; }
    PeripheralState state() const { return state_; }
    void setDelegate(Weak<PeripheralDelegate> delegate) { delegate_ = std::move(delegate); }

    void discoverServices();
    /// Empty until didDiscoverServices.
    const std::vector<Service>& services() const { return services_; }
    void discoverCharacteristics(const Service& service);

    /// Writes with response.
    void writeValue(ByteSpan value, const Characteristic& characteristic);
    void readValue(const Characteristic& characteristic);
    void enableNotifications(const Characteristic& characteristic);

private:
    friend class Central;

    void setState(PeripheralState state);
    bool isConnected() const { return state_ == PeripheralState::Connected; }

    /// Wraps a handler so that it runs on a later turn, and only if the state has not changed in between.
    template <typename Handler>
    auto deferred(Handler handler) {
        return [weak = weak_from_this(), epoch = epoch_, handler](auto... arguments) {
            post([=] {
                if (const auto self = weak.lock(); self && self->epoch_ == epoch) {
                    handler(*self, arguments...);
                }
            });
        };
    }

    std::shared_ptr<Radio> radio_;
    PeripheralInfo info_;
    PeripheralState state_ = PeripheralState::Disconnected;
    /// Counts the changes of state.
    int epoch_ = 0;
    std::vector<Service> services_;
    Weak<PeripheralDelegate> delegate_;
};

}  // namespace nv::platform
