#pragma once

#include <memory>
#include <optional>

#include "hub/link/link_packet.h"
#include "platform/bluetooth/peripheral.h"
#include "platform/core/run_loop.h"

namespace nv {

/// The conversation with one connected controller, from its services to its reports. It ends with this object.
class LinkProtocol final : public platform::PeripheralDelegate {
public:
    /// None of these may destroy the protocol.
    class Listener {
    public:
        virtual void protocolDidFindServices() = 0;
        virtual void protocolDidFailToWrite() = 0;
        virtual void protocolDidReceiveAddress(const std::string& address) = 0;
        virtual void protocolDidReceiveReport(const InputReport& report) = 0;
        /// After every packet, once the kind is known.
        virtual void updatePeripheralType(ControllerKind kind) = 0;

    protected:
        ~Listener() = default;
    };

    /// Starts discovering the peripheral's services.
    LinkProtocol(std::shared_ptr<platform::Peripheral> peripheral, Listener& listener);

private:
    void didDiscoverServices(platform::Peripheral&) override;
    void didDiscoverCharacteristics(platform::Peripheral&, const platform::Service& service) override;
    void didWriteValue(platform::Peripheral&, const platform::Characteristic&, bool succeeded) override;
    void didUpdateValue(platform::Peripheral&, const platform::Characteristic&, platform::ByteSpan value) override;

    void sendHandshake(const platform::Characteristic& writeCharacter);
    void requestMacAddress(const platform::Characteristic& writeCharacter);
    void updatePeripheralState();

    std::shared_ptr<platform::Peripheral> peripheral_;
    Listener& listener_;
    platform::Timer addressTimer_;
    /// The kind in the last handshake reply, and the kind of the last input report, which wins.
    std::optional<ControllerKind> last_peripheralType1_;
    std::optional<ControllerKind> last_peripheralType2_;
};

}  // namespace nv
