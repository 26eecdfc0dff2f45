#include "platform/bluetooth/central.h"

#include "platform/bluetooth/bluez_radio.h"
#include "platform/core/shared_instance.h"

namespace nv::platform {
namespace {

std::shared_ptr<Radio>& radioOverride() {
    static SharedInstance<std::shared_ptr<Radio>> radio;
    return radio.get();
}

}  // namespace

void overrideRadio(std::shared_ptr<Radio> radio) {
    radioOverride() = std::move(radio);
}

Central::Central(Weak<CentralDelegate> delegate)
    : delegate_(std::move(delegate)), radio_(radioOverride() ? radioOverride() : std::make_shared<BluezRadio>()) {
    radio_->start(this);
}

Central::~Central() {
    stopScan();
    for (const auto& [identifier, peripheral] : links_) {
        peripheral->setState(PeripheralState::Disconnected);
        radio_->disconnect(identifier);
    }
}

std::vector<std::shared_ptr<Peripheral>> Central::retrieveConnectedPeripherals(std::string_view service) {
    std::vector<std::shared_ptr<Peripheral>> peripherals;
    if (state_ == BluetoothState::PoweredOn) {
        for (const PeripheralInfo& info : radio_->connectedPeripherals(service)) {
            peripherals.push_back(peripheralFor(info));
        }
    }
    return peripherals;
}

void Central::startScan() {
    if (!scanning_ && state_ == BluetoothState::PoweredOn) {
        scanning_ = true;
        radio_->setScanning(true);
    }
}

void Central::stopScan() {
    if (std::exchange(scanning_, false)) {
        radio_->setScanning(false);
    }
}

void Central::connect(const std::shared_ptr<Peripheral>& peripheral) {
    if (!peripheral || peripheral->state() == PeripheralState::Connecting) {
        return;
    }
    peripheral->setState(PeripheralState::Connecting);
    links_[peripheral->identifier()] = peripheral;
    const auto finish = peripheral->deferred([central = Weak(this)](Peripheral& self, bool succeeded) {
        if (central) {
            central->finishConnecting(self.shared_from_this(), succeeded);
        }
    });
    if (state_ == BluetoothState::PoweredOn) {
        radio_->connect(peripheral->identifier(), finish);
    } else {
        finish(false);
    }
}

void Central::cancelConnection(const std::shared_ptr<Peripheral>& peripheral) {
    if (peripheral && peripheral->state() != PeripheralState::Disconnected) {
        radio_->disconnect(peripheral->identifier());
        endLink(peripheral);
    }
}

void Central::radioDidChangeState(BluetoothState state) {
    if (std::exchange(state_, state) == state) {
        return;
    }
    tellDelegate([state](CentralDelegate& delegate) { delegate.centralDidUpdateState(state); });
    if (state != BluetoothState::PoweredOn) {
        stopScan();
        while (!links_.empty()) {
            endLink(links_.begin()->second);
        }
    }
}

void Central::radioDidSight(const PeripheralInfo& info, int rssi) {
    tellDelegate([this, info, rssi](CentralDelegate& delegate) {
        if (scanning_) {
            delegate.didDiscoverPeripheral(peripheralFor(info), rssi);
        }
    });
}

void Central::radioDidLoseLink(const std::string& identifier) {
    if (const auto link = links_.find(identifier); link != links_.end()) {
        endLink(link->second);
    }
}

void Central::radioDidReceive(const std::string& identifier, const Characteristic& characteristic, ByteSpan value) {
    const auto link = links_.find(identifier);
    if (link == links_.end()) {
        return;
    }
    // A copy, because the delegate may end the link.
    const std::shared_ptr<Peripheral> peripheral = link->second;
    if (peripheral->isConnected() && peripheral->delegate_) {
        peripheral->delegate_->didUpdateValue(*peripheral, characteristic, value);
    }
}

std::shared_ptr<Peripheral> Central::peripheralFor(const PeripheralInfo& info) {
    const auto link = links_.find(info.identifier);
    return link != links_.end() ? link->second : std::make_shared<Peripheral>(radio_, info);
}

void Central::finishConnecting(const std::shared_ptr<Peripheral>& peripheral, bool succeeded) {
    peripheral->setState(succeeded ? PeripheralState::Connected : PeripheralState::Disconnected);
    if (!succeeded) {
        links_.erase(peripheral->identifier());
    }
    if (delegate_) {
        succeeded ? delegate_->didConnectPeripheral(peripheral) : delegate_->didFailToConnectPeripheral(peripheral);
    }
}

void Central::endLink(std::shared_ptr<Peripheral> peripheral) {
    peripheral->setState(PeripheralState::Disconnected);
    links_.erase(peripheral->identifier());
    tellDelegate([peripheral](CentralDelegate& delegate) { delegate.didDisconnectPeripheral(peripheral); });
}

void Central::tellDelegate(std::function<void(CentralDelegate&)> report) {
    post(guard([this, report = std::move(report)] {
        if (delegate_) {
            report(*delegate_);
        }
    }));
}

}  // namespace nv::platform
