#include "platform/bluetooth/peripheral.h"

namespace nv::platform {

Peripheral::Peripheral(std::shared_ptr<Radio> radio, PeripheralInfo info)
    : radio_(std::move(radio)), info_(std::move(info)) {}

void Peripheral::discoverServices() {
    if (!isConnected()) {
        return;
    }
    radio_->discoverServices(identifier(), deferred([](Peripheral& self, const std::vector<Service>& services) {
                                 self.services_ = services;
                                 if (self.delegate_) {
                                     self.delegate_->didDiscoverServices(self);
                                 }
                             }));
}

void Peripheral::discoverCharacteristics(const Service& service) {
    // The radio names the characteristics together with the services.
    deferred([service](Peripheral& self) {
        if (self.isConnected() && self.delegate_) {
            self.delegate_->didDiscoverCharacteristics(self, service);
        }
    })();
}

void Peripheral::writeValue(ByteSpan value, const Characteristic& characteristic) {
    if (!isConnected()) {
        return;
    }
    radio_->write(identifier(), characteristic, value, deferred([characteristic](Peripheral& self, bool succeeded) {
                      if (self.delegate_) {
                          self.delegate_->didWriteValue(self, characteristic, succeeded);
                      }
                  }));
}

void Peripheral::readValue(const Characteristic& characteristic) {
    if (isConnected()) {
        radio_->read(identifier(), characteristic);
    }
}

void Peripheral::enableNotifications(const Characteristic& characteristic) {
    if (isConnected()) {
        radio_->subscribe(identifier(), characteristic);
    }
}

void Peripheral::setState(PeripheralState state) {
    state_ = state;
    ++epoch_;
}

}  // namespace nv::platform
