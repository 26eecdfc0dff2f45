#include "hub/link/controller_link.h"

#include <fmt/core.h>

#include <utility>

#include "config/preferences.h"
#include "host/controller_model.h"
#include "platform/core/environment.h"

namespace nv {
namespace {

using platform::Peripheral;

/// Every Bluetooth LE device has this service.
constexpr std::string_view kGenericAccessService = "1800";
constexpr int kWeakestSignal = -60;
constexpr int kScanAttempts = 7;
constexpr double kScanInterval = 2;
constexpr double kServicesTimeout = 3;
constexpr double kPowerCheckDelay = 10;
/// Ample for the tips' pictures to be decoded on other threads before the check opens them.
constexpr double kTipsPreparationLead = 1;
constexpr int kFirstSystemWithBluetoothTips = 11;

constexpr const char* kPairingHelp =
    "未配对手柄请在手机设置中打开蓝牙，长按手柄Logo（配对）键至灯快闪，进行配对连接。\n\n"
    "已配对手柄可单击Logo（配对）键重连。若手柄灯闪烁，请取消配对重连。";

}  // namespace

ControllerLink::ControllerLink(ControllerLinkDelegate& delegate, MessageHost& messages)
    : delegate_(delegate), messages_(messages) {
    scanTimer_.startRepeating(kScanInterval, [this] { onBLEScanEvent(); });
    powerCheckTimer_.startOnce(kPowerCheckDelay - kTipsPreparationLead, [this] { prepareBleCheck(); });
    messages_.onConnectingCancelled(guard([this] { isMannullyScan_ = false; }));
}

void ControllerLink::startScanBluetooth() {
    scanEnable_ = true;
    scanCount_ = 0;
}

void ControllerLink::onButtonDetect() {
    if (connectMode_ == ConnectMode::Connected) {
        messages_.showDialogTitle(
            "手柄已连接", fmt::format("【{}】已连接，要连接新手柄，请先断开当前已连接的手柄。", peripheral_->name()),
            "确定");
    } else if (isCentralManagerReady()) {
        isMannullyScan_ = true;
        enableScan();
        messages_.showDialogTitle("连接手柄", kPairingHelp, "正在连接手柄", DialogRequest::Connecting);
    } else if (platform::isSystemAtLeast(kFirstSystemWithBluetoothTips) && messages_.canShowBluetoothTips()) {
        reportUsage(UsageAction::BluetoothHintShown);
        messages_.showFloating4BLETips();
    } else {
        messages_.showDialogTitle("蓝牙未开启", "\n请开启蓝牙后再连接手柄。", "去设置", DialogRequest::BluetoothOff);
    }
}

void ControllerLink::enableScan() {
    startScanBluetooth();
    onBLEScanEvent();
}

void ControllerLink::removeScan() {
    scanEnable_ = false;
    scanCount_ = 0;
    manager_.stopScan();
}

void ControllerLink::onBLEScanEvent() {
    if (!scanEnable_) {
        return;
    }
    if (connectMode_ == ConnectMode::Connected) {
        if (peripheral_->state() != platform::PeripheralState::Connected) {
            manager_.cancelConnection(peripheral_);
            setBLEConnectMode(ConnectMode::Disconnected);
            showDialogConnectError();
        }
        removeScan();
    } else if (scanCount_ < kScanAttempts) {
        ++scanCount_;
        attemptConnection();
    } else {
        giveUpScanning();
    }
}

void ControllerLink::attemptConnection() {
    if (!isCentralManagerReady() || peripheral_) {
        return;
    }
    manager_.stopScan();
    if (!retrieveConnectedPeripheralWithServices()) {
        manager_.startScan();
    }
}

bool ControllerLink::retrieveConnectedPeripheralWithServices() {
    for (const auto& peripheral : manager_.retrieveConnectedPeripherals(kGenericAccessService)) {
        if (ControllerModel::isNorvik(peripheral->name())) {
            preferences().setLastDeviceName(peripheral->name());
            peripheral_ = peripheral;
            manager_.connect(peripheral);
            return true;
        }
    }
    return false;
}

void ControllerLink::giveUpScanning() {
    removeScan();
    if (std::exchange(isMannullyScan_, false)) {
        messages_.showDialogTitle("连接手柄失败", kPairingHelp, "去设置", DialogRequest::ConnectionFailed);
    }
}

/// A game that never finds Bluetooth off, or finds it off only later, carries nothing of the tips.
void ControllerLink::prepareBleCheck() {
    if (isBluetoothOff()) {
        messages_.prepareBluetoothTipsAhead();
    }
    powerCheckTimer_.startOnce(kTipsPreparationLead, [this] { checkBleConnection(); });
}

/// Once only: in a window taller than wide the tips stay away until the player asks for a controller.
void ControllerLink::checkBleConnection() {
    if (isBluetoothOff() && messages_.canShowBluetoothTips()) {
        messages_.showFloating4BLETips();
    } else {
        messages_.forgetBluetoothTipsAhead();
    }
}

/// A controller that advertises is not paired yet, so there is nothing to connect to in this series.
void ControllerLink::didDiscoverPeripheral(const std::shared_ptr<Peripheral>& peripheral, int rssi) {
    if (ControllerModel::isNorvik(peripheral->name()) && rssi >= kWeakestSignal) {
        preferences().setLastDeviceName(peripheral->name());
        removeScan();
    }
}

void ControllerLink::didConnectPeripheral(const std::shared_ptr<Peripheral>& peripheral) {
    peripheral_ = peripheral;
    setBLEConnectMode(ConnectMode::Connected);
    protocol_.emplace(peripheral, static_cast<LinkProtocol::Listener&>(*this));
    discoverServiceTimer_.startOnce(kServicesTimeout, [this] { showDialogConnectError(); });
}

void ControllerLink::didFailToConnectPeripheral(const std::shared_ptr<Peripheral>&) {
    setBLEConnectMode(ConnectMode::Failed);
}

void ControllerLink::didDisconnectPeripheral(const std::shared_ptr<Peripheral>&) {
    setBLEConnectMode(ConnectMode::Disconnected);
    enableScan();
}

void ControllerLink::showDialogConnectError() {
    removeScan();
    setBLEConnectMode(ConnectMode::Failed);
}

void ControllerLink::setBLEConnectMode(ConnectMode mode) {
    const bool connected = mode == ConnectMode::Connected;
    if (std::exchange(connectMode_, mode) != mode) {
        reportUsage(connected ? UsageAction::ControllerConnected : UsageAction::ControllerDisconnected);
    }
    if (connected) {
        preferences().setLastDeviceName(peripheral_->name());
        delegate_.linkDidConnect();
        messages_.onBtnClose();
        messages_.showToast(fmt::format("【{}】已连接", peripheral_->name()));
    } else {
        messages_.showToast(mode == ConnectMode::Failed ? "手柄连接失败" : "手柄连接断开");
        forgetController();
    }
}

void ControllerLink::forgetController() {
    discoverServiceTimer_.cancel();
    protocol_.reset();
    peripheral_.reset();
    preferences().setMacAddress({});
    preferences().setLastDeviceName({});
    delegate_.linkDidEnd();
    if (preferences().peripheralType() != ControllerKind::Gamepad) {
        preferences().setPeripheralType(ControllerKind::Gamepad);
        delegate_.linkDidChangeKind();
    }
}

void ControllerLink::reportUsage(UsageAction action) const {
    std::optional<ReportedController> controller;
    if (peripheral_) {
        controller = {peripheral_->name(), peripheral_->identifier()};
    }
    postUserData(action, controller);
}

void ControllerLink::protocolDidReceiveAddress(const std::string& address) {
    if (preferences().macAddress().empty()) {
        preferences().setMacAddress(address);
        reportUsage(UsageAction::ControllerConnected);
    }
}

void ControllerLink::updatePeripheralType(ControllerKind kind) {
    if (preferences().peripheralType() == kind) {
        return;
    }
    preferences().setPeripheralType(kind);
    // Not while the packet is still being handled.
    platform::post(guard([this, kind] {
        if (kind != ControllerKind::Keypad) {
            messages_.showToast(kind == ControllerKind::Gamepad ? "切换到手柄模式" : "切换到键鼠模式");
        }
        delegate_.linkDidChangeKind();
    }));
}

}  // namespace nv
