#include "hub/link/controller_link.h"

#include <gmock/gmock.h>

#include "config/preferences.h"
#include "platform/core/system.h"
#include "support/stage.h"

namespace nv {
namespace {

using platform::BluetoothState;
using platform::Bytes;
using platform::ByteSpan;
using platform::Characteristic;
using platform::PeripheralInfo;
using testing::ElementsAre;

const std::string kService = "6E400001-B5A3-F393-E0A9-E50E24DCCA9E";
const Characteristic kWrite{kService, "6E400002-B5A3-F393-E0A9-E50E24DCCA9E"};
const Characteristic kNotify{kService, "6E400003-B5A3-F393-E0A9-E50E24DCCA9E"};
const Bytes kHandshake{0xAC, 0x6F, 0x00};
const Bytes kAddressRequest{0xBA, 0xC0, 0x00};

/// A radio whose devices misbehave on request.
struct ScriptedRadio : platform::Radio {
    void start(Weak<platform::RadioListener> newListener) override {
        listener = newListener;
        listener->radioDidChangeState(BluetoothState::PoweredOn);
    }
    std::vector<PeripheralInfo> connectedPeripherals(std::string_view) const override {
        ++attempts;
        return devices;
    }
    void setScanning(bool on) override { scanning = on; }
    void connect(const std::string&, Completion completion) override { completion(connects); }
    void disconnect(const std::string&) override { devices.clear(); }
    void discoverServices(const std::string&, std::function<void(std::vector<platform::Service>)> done) override {
        if (namesServices) {
            done({{"1800", {}}, {kService, characteristics}});
        }
    }
    void write(const std::string&, const Characteristic& to, ByteSpan value, Completion completion) override {
        writes.emplace_back(to, Bytes(value.begin(), value.end()));
        completion(acceptsWrites);
    }
    void read(const std::string&, const Characteristic&) override {}
    void subscribe(const std::string&, const Characteristic& to) override { subscriptions.push_back(to); }

    std::vector<PeripheralInfo> devices;
    std::vector<Characteristic> characteristics{kWrite, kNotify};
    bool connects = true;
    bool namesServices = true;
    bool acceptsWrites = true;

    Weak<platform::RadioListener> listener;
    mutable int attempts = 0;
    bool scanning = false;
    std::vector<std::pair<Characteristic, Bytes>> writes;
    std::vector<Characteristic> subscriptions;
};

class ControllerLinkTest : public testing::Test, public ControllerLinkDelegate {
protected:
    ControllerLinkTest() {
        platform::overrideRadio(radio_);
        link_.emplace(*this, messages_);
    }

    void connect(const std::string& name = "Norvik CRESTEL") {
        radio_->devices = {{"other", "Headphones"}, {"ours", name}};
        link_->startScanBluetooth();
        stage_.wait(2);
    }

    void notify(Bytes packet, std::size_t size) {
        packet.resize(size);
        radio_->listener->radioDidReceive("ours", kNotify, packet);
        stage_.frames(0);
    }

    std::string heard() { return std::exchange(heard_, {}); }

    test::Stage stage_;
    std::shared_ptr<ScriptedRadio> radio_ = std::make_shared<ScriptedRadio>();
    FlyMouseCursor cursor_{stage_.window()};
    PanelHost panels_{stage_.window(), cursor_};
    MessageHost messages_{stage_.window(), panels_};
    std::optional<ControllerLink> link_;

private:
    void linkDidConnect() override { heard_ += "connect "; }
    void linkDidEnd() override { heard_ += "end "; }
    void linkDidReceiveReport(const InputReport&) override { heard_ += "report "; }
    void linkDidChangeKind() override { heard_ += "kind "; }

    std::string heard_;
};

TEST_F(ControllerLinkTest, GreetsTheControllerAndKeepsItsFirstAddress) {
    connect();
    EXPECT_TRUE(stage_.shows("【Norvik CRESTEL】已连接"));
    EXPECT_THAT(radio_->subscriptions, ElementsAre(kNotify));
    EXPECT_THAT(radio_->writes, ElementsAre(std::pair(kWrite, kHandshake)));
    stage_.wait(5);
    EXPECT_THAT(radio_->writes, ElementsAre(std::pair(kWrite, kHandshake), std::pair(kWrite, kAddressRequest)));

    notify({1, 2, 3, 4, 5, 6, 0xBA, 0xC0}, 14);
    notify({0xAC, 0xC0, 9, 9, 9, 9, 9, 9}, 20);
    EXPECT_EQ(preferences().macAddress(), "06:05:04:03:02:01");
    EXPECT_EQ(heard(), "connect ");

    link_->onButtonDetect();
    EXPECT_TRUE(stage_.shows("【Norvik CRESTEL】已连接，要连接新手柄，请先断开当前已连接的手柄。"));
}

TEST_F(ControllerLinkTest, ASingleCharacteristicServesBothWays) {
    radio_->characteristics = {kNotify};
    connect();
    EXPECT_THAT(radio_->writes, ElementsAre(std::pair(kNotify, kHandshake)));
    EXPECT_THAT(radio_->subscriptions, ElementsAre(kNotify));
}

TEST_F(ControllerLinkTest, TheKindFollowsTheNameThenTheHandshakeThenTheReports) {
    const Bytes gamepadHandshake{0xAC, 0xC0};
    connect("Norvik H2");
    notify(gamepadHandshake, 20);
    EXPECT_EQ(preferences().peripheralType(), ControllerKind::KeyboardMouse);
    notify({}, 14);
    notify(gamepadHandshake, 20);
    EXPECT_EQ(preferences().peripheralType(), ControllerKind::Gamepad);
    EXPECT_EQ(heard(), "connect kind report kind ");

    radio_->listener->radioDidLoseLink("ours");
    connect("Norvik Tarsel");
    notify({0, 0, 0, 0, 0, 0, 0, 0, 0, 0x80}, 14);
    EXPECT_EQ(preferences().peripheralType(), ControllerKind::Keypad);
    EXPECT_EQ(heard(), "end connect report kind ");
}

TEST_F(ControllerLinkTest, AControllerThatNamesNoServicesFailsAndIsNoLongerHeard) {
    radio_->namesServices = false;
    connect();
    stage_.wait(3);
    EXPECT_TRUE(stage_.shows("手柄连接失败"));
    notify({}, 14);
    stage_.wait(20);
    EXPECT_EQ(heard(), "connect end ");
    EXPECT_EQ(preferences().lastDeviceName(), "");
}

TEST_F(ControllerLinkTest, ARefusedConnectionIsTriedAgainAndARefusedWriteEndsTheLink) {
    radio_->connects = false;
    radio_->acceptsWrites = false;
    connect();
    EXPECT_TRUE(stage_.shows("手柄连接失败"));
    radio_->connects = true;
    stage_.wait(2);
    EXPECT_TRUE(stage_.shows("手柄连接断开"));
    EXPECT_EQ(heard(), "end connect end ");
    EXPECT_TRUE(radio_->scanning);
}

TEST_F(ControllerLinkTest, SevenAttemptsEndInSilence) {
    link_->startScanBluetooth();
    stage_.wait(30);
    EXPECT_EQ(radio_->attempts, 7);
    EXPECT_FALSE(radio_->scanning);
    EXPECT_TRUE(stage_.texts().empty());
}

TEST_F(ControllerLinkTest, OnlyANearbyControllerOfOursEndsTheScan) {
    link_->startScanBluetooth();
    stage_.wait(2);
    radio_->listener->radioDidSight({"far", "Norvik Far"}, -61);
    radio_->listener->radioDidSight({"other", "Headphones"}, -30);
    stage_.frames(1);
    EXPECT_TRUE(radio_->scanning);
    radio_->listener->radioDidSight({"near", "Tessaro Near"}, -60);
    stage_.wait(10);
    EXPECT_EQ(radio_->attempts, 1);
    EXPECT_EQ(preferences().lastDeviceName(), "Tessaro Near");
    EXPECT_EQ(heard(), "");
}

TEST_F(ControllerLinkTest, AFruitlessDetectionOffersTheSettingsUnlessItWasCancelled) {
    std::vector<std::string> opened;
    platform::overrideUrlOpener([&](const std::string& url) { return opened.push_back(url), true; });
    stage_.frames(1);
    link_->onButtonDetect();
    stage_.tap("正在连接手柄");
    stage_.wait(14);
    EXPECT_TRUE(stage_.shows("连接手柄失败"));
    EXPECT_TRUE(opened.empty());
    stage_.tap("去设置");
    EXPECT_EQ(opened.size(), 1U);

    link_->onButtonDetect();
    stage_.tap(test::Picture{"icon_btn_close"});
    stage_.wait(20);
    EXPECT_TRUE(stage_.texts().empty());
}

TEST_F(ControllerLinkTest, DetectionWithBluetoothOffExplainsHowToSwitchItOn) {
    radio_->listener->radioDidChangeState(BluetoothState::PoweredOff);
    stage_.frames(1);
    link_->onButtonDetect();
    EXPECT_TRUE(panels_.isOpen(Panel::BluetoothTips));

    platform::overrideEnvironment({.home = stage_.home().path(), .systemVersion = "10.3"});
    link_->onButtonDetect();
    EXPECT_TRUE(stage_.shows("蓝牙未开启"));

    // The start-up check replaces both.
    stage_.wait(10);
    EXPECT_FALSE(panels_.isOpen(Panel::Dialog));
    EXPECT_EQ(stage_.all<NVFloatingDialog4BLETips>().size(), 1U);
}

}  // namespace
}  // namespace nv
