#include "hub/link/link_protocol.h"

#include <algorithm>

#include "host/controller_model.h"

namespace nv {
namespace {

using platform::Characteristic;
using platform::Peripheral;
using platform::Service;

constexpr std::string_view kLinkService = "6E400001-B5A3-F393-E0A9-E50E24DCCA9E";
constexpr std::string_view kWriteCharacteristic = "6E400002-B5A3-F393-E0A9-E50E24DCCA9E";
constexpr std::string_view kNotifyCharacteristic = "6E400003-B5A3-F393-E0A9-E50E24DCCA9E";

constexpr std::array<std::uint8_t, 3> kHandshake{0xAC, 0x6F, 0x00};
constexpr std::array<std::uint8_t, 3> kAddressRequest{0xBA, 0xC0, 0x00};
constexpr double kAddressRequestDelay = 1;

}  // namespace

LinkProtocol::LinkProtocol(std::shared_ptr<Peripheral> peripheral, Listener& listener)
    : peripheral_(std::move(peripheral)), listener_(listener) {
    peripheral_->setDelegate(this);
    peripheral_->discoverServices();
}

void LinkProtocol::didDiscoverServices(Peripheral&) {
    listener_.protocolDidFindServices();
    const std::vector<Service>& services = peripheral_->services();
    if (const auto link = std::ranges::find(services, kLinkService, &Service::uuid); link != services.end()) {
        peripheral_->discoverCharacteristics(*link);
    }
}

void LinkProtocol::didDiscoverCharacteristics(Peripheral&, const Service& service) {
    // Some models have a single characteristic for both directions.
    const std::string_view writeUuid =
        service.characteristics.size() > 1 ? kWriteCharacteristic : kNotifyCharacteristic;
    for (const Characteristic& characteristic : service.characteristics) {
        if (characteristic.uuid == writeUuid) {
            sendHandshake(characteristic);
        }
        if (characteristic.uuid == kNotifyCharacteristic) {
            peripheral_->readValue(characteristic);
            peripheral_->enableNotifications(characteristic);
        }
    }
}

void LinkProtocol::sendHandshake(const Characteristic& writeCharacter) {
    peripheral_->writeValue(kHandshake, writeCharacter);
    addressTimer_.startOnce(kAddressRequestDelay, [this, writeCharacter] { requestMacAddress(writeCharacter); });
}

void LinkProtocol::requestMacAddress(const Characteristic& writeCharacter) {
    peripheral_->writeValue(kAddressRequest, writeCharacter);
}

void LinkProtocol::didWriteValue(Peripheral&, const Characteristic&, bool succeeded) {
    if (!succeeded) {
        listener_.protocolDidFailToWrite();
    }
}

void LinkProtocol::didUpdateValue(Peripheral&, const Characteristic&, platform::ByteSpan value) {
    const LinkPacket packet = parseLinkPacket(value);
    if (const auto* report = std::get_if<InputReport>(&packet)) {
        last_peripheralType2_ = report->kind();
        listener_.protocolDidReceiveReport(*report);
    } else if (const auto* handshake = std::get_if<HandshakeReply>(&packet)) {
        listener_.protocolDidReceiveAddress(handshake->address);
        last_peripheralType1_ =
            ControllerModel::isTypeH2(peripheral_->name()) ? ControllerKind::KeyboardMouse : handshake->kind;
    } else if (const auto* reply = std::get_if<AddressReply>(&packet)) {
        listener_.protocolDidReceiveAddress(reply->address);
    }
    updatePeripheralState();
}

void LinkProtocol::updatePeripheralState() {
    if (const auto kind = last_peripheralType2_ ? last_peripheralType2_ : last_peripheralType1_) {
        listener_.updatePeripheralType(ControllerModel::isTarsel(peripheral_->name()) ? ControllerKind::Keypad : *kind);
    }
}

}  // namespace nv
