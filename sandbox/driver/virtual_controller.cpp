#include "driver/virtual_controller.h"

#include <algorithm>
#include <array>
#include <utility>

#include "common/failure.h"
#include "platform/core/run_loop.h"

namespace nv::sandbox {
namespace {

using platform::Bytes;
using platform::ByteSpan;
using platform::Characteristic;

// The device's side of the protocol is written out here, apart from the library's, so that each checks the other.
constexpr const char* kGenericAccessService = "1800";
constexpr const char* kLinkService = "6E400001-B5A3-F393-E0A9-E50E24DCCA9E";
constexpr const char* kWriteCharacteristic = "6E400002-B5A3-F393-E0A9-E50E24DCCA9E";
constexpr const char* kNotifyCharacteristic = "6E400003-B5A3-F393-E0A9-E50E24DCCA9E";

constexpr std::array<std::uint8_t, 3> kHandshake{0xAC, 0x6F, 0x00};
constexpr std::array<std::uint8_t, 3> kAddressRequest{0xBA, 0xC0, 0x00};

/// A1:B2:C3:D4:E5:F6, which goes over the link last octet first.
constexpr std::array<std::uint8_t, 6> kAddress{0xF6, 0xE5, 0xD4, 0xC3, 0xB2, 0xA1};

Bytes handshakeReply(ControllerKind kind) {
    constexpr std::size_t kSize = 20;
    constexpr std::size_t kAddressByte = 2;
    constexpr std::size_t kFlagsByte = 9;
    constexpr std::uint8_t kKeyboardAdapterFlag = 0x40;
    Bytes reply{0xAC, 0xC0};
    reply.resize(kSize);
    std::ranges::copy(kAddress, reply.begin() + kAddressByte);
    reply[kFlagsByte] = kind == ControllerKind::KeyboardMouse ? kKeyboardAdapterFlag : 0;
    return reply;
}

Bytes addressReply() {
    constexpr std::size_t kSize = 14;
    Bytes reply(kSize);
    std::copy_n(kAddressRequest.begin(), 2, std::ranges::copy(kAddress, reply.begin()).out);
    return reply;
}

platform::PeripheralInfo defaultDevice(ControllerKind kind) {
    switch (kind) {
        case ControllerKind::KeyboardMouse:
            return {"5A4D0B0C-0000-4000-8000-000000000001", "Norvik H2"};
        case ControllerKind::Keypad:
            return {"5A4D0B0C-0000-4000-8000-000000000002", "Norvik Tarsel2"};
        case ControllerKind::Gamepad:
            break;
    }
    return {"5A4D0B0C-0000-4000-8000-000000000000", "Norvik CRESTEL"};
}

}  // namespace

void VirtualController::switchOn(ControllerKind kind, const std::optional<std::string>& name) {
    switchOff();
    device_ = defaultDevice(kind);
    device_->name = name.value_or(device_->name);
    state_.emplace(kind);
}

void VirtualController::switchOff() {
    const auto device = std::exchange(device_, std::nullopt);
    const bool wasConnected = connected_;
    dropLink();
    if (wasConnected && listener_) {
        platform::runTurn([&] { listener_->radioDidLoseLink(device->identifier); });
    }
}

void VirtualController::setBluetoothOn(bool on) {
    if (std::exchange(bluetoothOn_, on) == on) {
        return;
    }
    device_.reset();
    dropLink();
    reportPower();
}

ControllerState& VirtualController::state() {
    if (!state_) {
        throw badInput("no controller has been connected");
    }
    return *state_;
}

void VirtualController::sendReport(int dx, int dy) {
    notify(state().report(dx, dy));
}

void VirtualController::notify(ByteSpan packet) {
    if (subscribed_ && listener_) {
        static const Characteristic source{kLinkService, kNotifyCharacteristic};
        platform::runTurn([&] { listener_->radioDidReceive(device_->identifier, source, packet); });
    }
}

void VirtualController::start(platform::Weak<platform::RadioListener> listener) {
    listener_ = std::move(listener);
    reportPower();
}

std::vector<platform::PeripheralInfo> VirtualController::connectedPeripherals(std::string_view service) const {
    if (device_ && (service == kGenericAccessService || service == kLinkService)) {
        return {*device_};
    }
    return {};
}

void VirtualController::connect(const std::string& identifier, Completion completion) {
    connected_ = connected_ || holds(identifier);
    completion(holds(identifier));
}

void VirtualController::disconnect(const std::string& identifier) {
    if (holds(identifier)) {
        dropLink();
    }
}

void VirtualController::discoverServices(const std::string& identifier,
                                         std::function<void(std::vector<platform::Service>)> completion) {
    if (holds(identifier)) {
        completion({{kGenericAccessService, {}},
                    {kLinkService, {{kLinkService, kWriteCharacteristic}, {kLinkService, kNotifyCharacteristic}}}});
    }
}

void VirtualController::write(const std::string& identifier, const Characteristic& characteristic, ByteSpan value,
                              Completion completion) {
    const bool accepted = holds(identifier) && characteristic.uuid == kWriteCharacteristic;
    if (accepted && std::ranges::equal(value, kHandshake)) {
        replies_.push_back(handshakeReply(state_->kind()));
    } else if (accepted && std::ranges::equal(value, kAddressRequest)) {
        replies_.push_back(addressReply());
    }
    completion(accepted);
    sendRepliesSoon();
}

void VirtualController::read(const std::string& identifier, const Characteristic& /*characteristic*/) {
    if (holds(identifier)) {
        replies_.emplace_back();  // The characteristic holds nothing between notifications.
        sendRepliesSoon();
    }
}

void VirtualController::subscribe(const std::string& identifier, const Characteristic& characteristic) {
    if (holds(identifier) && characteristic.uuid == kNotifyCharacteristic) {
        subscribed_ = true;
        sendRepliesSoon();
    }
}

void VirtualController::dropLink() {
    connected_ = subscribed_ = linked_ = false;
    replies_.clear();
}

void VirtualController::reportPower() {
    if (listener_) {
        const auto state = bluetoothOn_ ? platform::BluetoothState::PoweredOn : platform::BluetoothState::PoweredOff;
        platform::runTurn([&] { listener_->radioDidChangeState(state); });
    }
}

void VirtualController::sendRepliesSoon() {
    platform::post(guard([this] {
        if (!subscribed_) {
            return;
        }
        for (const Bytes& reply : std::exchange(replies_, {})) {
            notify(reply);
        }
        if (subscribed_ && !std::exchange(linked_, true)) {
            sendReport();
        }
    }));
}

}  // namespace nv::sandbox
