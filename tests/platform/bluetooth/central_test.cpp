#include "platform/bluetooth/central.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QLocalServer>

#include "support/mock_bluez.h"

namespace nv::platform {
namespace {

using test::MockBluez;
using testing::ElementsAre;
using testing::IsEmpty;

const Characteristic kWriter{MockBluez::kLinkService, MockBluez::kWriteCharacteristic};
const Characteristic kNotifier{MockBluez::kLinkService, MockBluez::kNotifyCharacteristic};

bool eventually(const std::function<bool()>& condition) {
    return test::eventually([&] {
        ManualClock::drain();
        return condition();
    });
}

class CentralTest : public testing::Test, public CentralDelegate, public PeripheralDelegate {
protected:
    CentralTest() {
        ManualClock::install();
        qputenv("DBUS_SYSTEM_BUS_ADDRESS", bus_.address().c_str());
    }

    // No case can go on without the test's bus.
    void SetUp() override { ASSERT_FALSE(HasFailure()) << "the test's bus has not started"; }

    void centralDidUpdateState(BluetoothState state) override {
        events_.emplace_back(state == BluetoothState::PoweredOn ? "on" : "off");
    }
    void didDiscoverPeripheral(const std::shared_ptr<Peripheral>& peripheral, int rssi) override {
        peripheral_ = peripheral;
        events_.push_back(fmt::format("{} at {}", peripheral->name(), rssi));
    }
    void didConnectPeripheral(const std::shared_ptr<Peripheral>&) override { events_.emplace_back("connected"); }
    void didFailToConnectPeripheral(const std::shared_ptr<Peripheral>&) override { events_.emplace_back("failed"); }
    void didDisconnectPeripheral(const std::shared_ptr<Peripheral>&) override { events_.emplace_back("disconnected"); }
    void didDiscoverServices(Peripheral&) override { events_.emplace_back("services"); }
    void didDiscoverCharacteristics(Peripheral&, const Service&) override { events_.emplace_back("characteristics"); }
    void didWriteValue(Peripheral&, const Characteristic&, bool succeeded) override {
        events_.emplace_back(succeeded ? "written" : "not written");
    }
    void didUpdateValue(Peripheral&, const Characteristic&, ByteSpan value) override {
        events_.push_back(fmt::format("{:02x}", fmt::join(value, "")));
    }

    /// Exactly these reports come next.
    void expect(const std::vector<std::string>& expected) {
        eventually([&] { return events_.size() >= expected.size(); });
        EXPECT_EQ(std::exchange(events_, {}), expected);
    }

    void startCentral() { central_.emplace(this); }

    void startBoth() {
        bluez_.emplace(bus_);
        startCentral();
        expect({"on"});
    }

    void connect() {
        bluez_->connectController();
        ASSERT_TRUE(eventually([&] { return !central_->retrieveConnectedPeripherals("1800").empty(); }));
        peripheral_ = central_->retrieveConnectedPeripherals("1800").front();
        peripheral_->setDelegate(this);
        central_->connect(peripheral_);
        expect({"connected"});
    }

    void openLink() {
        connect();
        bluez_->resolveServices();
        peripheral_->discoverServices();
        expect({"services"});
        const int subscriptions = bluez_->callsOf("StartNotify");
        peripheral_->enableNotifications(kNotifier);
        ASSERT_TRUE(eventually([&] { return bluez_->callsOf("StartNotify") > subscriptions; }));
    }

    test::PrivateBus bus_;
    std::optional<MockBluez> bluez_;
    std::optional<Central> central_;
    std::shared_ptr<Peripheral> peripheral_;
    std::vector<std::string> events_;
};

TEST_F(CentralTest, TalksToTheControllerThatTheSystemHolds) {
    startBoth();
    EXPECT_THAT(central_->retrieveConnectedPeripherals("1800"), IsEmpty());
    connect();
    EXPECT_EQ(peripheral_->name(), "Norvik CRESTEL");
    EXPECT_THAT(central_->retrieveConnectedPeripherals("180F"), ElementsAre(peripheral_));
    EXPECT_THAT(central_->retrieveConnectedPeripherals("1812"), IsEmpty());

    peripheral_->discoverServices();
    bluez_->resolveServices();
    expect({"services"});
    ASSERT_EQ(peripheral_->services().size(), 1U);
    EXPECT_THAT(peripheral_->services()[0].characteristics, ElementsAre(kWriter, kNotifier));
    peripheral_->discoverCharacteristics(peripheral_->services()[0]);
    expect({"characteristics"});

    bluez_->notify({0x01});
    peripheral_->readValue(kNotifier);
    expect({"01"});
    peripheral_->enableNotifications(kNotifier);
    peripheral_->writeValue(Bytes{0xAC, 0x6F, 0x00}, kWriter);
    expect({"written"});
    EXPECT_THAT(bluez_->writes(), ElementsAre(Bytes{0xAC, 0x6F, 0x00}));

    // Equal reports are each a movement of the mouse.
    bluez_->notify({0x80, 0xFF});
    bluez_->notify({0x80, 0xFF});
    expect({"80ff", "80ff"});

    bluez_->refuse("WriteValue");
    peripheral_->writeValue(Bytes{0xBA}, kWriter);
    expect({"not written"});

    bluez_->disconnectController();
    expect({"disconnected"});
    EXPECT_EQ(peripheral_->state(), PeripheralState::Disconnected);
    openLink();
    bluez_->notify({0x02});
    expect({"02"});
}

TEST_F(CentralTest, LeavesTheSystemsConnectionAlone) {
    startBoth();
    openLink();
    peripheral_->writeValue(Bytes{0x01}, kWriter);
    central_->cancelConnection(peripheral_);
    ASSERT_TRUE(eventually([&] { return bluez_->callsOf("StopNotify") == 1; }));
    expect({"disconnected"});

    openLink();
    central_.reset();
    ASSERT_TRUE(eventually([&] { return bluez_->callsOf("StopNotify") == 2; }));
    EXPECT_EQ(bluez_->callsOf("Connect") + bluez_->callsOf("Disconnect"), 0);
    EXPECT_THAT(events_, IsEmpty());
}

TEST_F(CentralTest, ScansAndEndsOnlyAConnectionOfItsOwn) {
    startBoth();
    central_->startScan();
    central_->stopScan();
    central_->startScan();
    bluez_->advertise(-58);
    expect({"Norvik CRESTEL at -58"});
    central_->stopScan();
    EXPECT_TRUE(eventually([&] { return bluez_->callsOf("StopDiscovery") == 1; }));
    bluez_->advertise(-40);

    central_->connect(peripheral_);
    expect({"connected"});
    central_->cancelConnection(peripheral_);
    expect({"disconnected"});
    EXPECT_TRUE(eventually([&] { return central_->retrieveConnectedPeripherals("1800").empty(); }));

    bluez_->refuse("Connect");
    central_->connect(peripheral_);
    expect({"failed"});
}

TEST_F(CentralTest, FollowsThePowerTheServiceAndTheBus) {
    startCentral();
    expect({"off"});
    bluez_.emplace(bus_);
    expect({"on"});

    openLink();
    bluez_->setPowered(false);
    expect({"off", "disconnected"});
    bluez_->setPowered(true);
    expect({"on"});

    openLink();
    bluez_.reset();
    expect({"off", "disconnected"});
    bluez_.emplace(bus_);
    expect({"on"});

    openLink();
    bus_.stop();
    expect({"off", "disconnected"});
    ManualClock::advance(10);
    bus_.start();
    bluez_.emplace(bus_);
    ManualClock::advance(5);
    expect({"on"});
    openLink();
}

TEST_F(CentralTest, IgnoresReportsThatDoNotComeFromBluez) {
    startBoth();
    openLink();
    QDBusConnection stranger = QDBusConnection::connectToBus(bus_.address().c_str(), "stranger");
    const auto listNames = QDBusMessage::createMethodCall("org.freedesktop.DBus", "/", "", "ListNames");
    for (const QString& name : stranger.call(listNames).arguments().value(0).toStringList()) {
        if (name.startsWith(':')) {
            stranger.send(
                QDBusMessage::createTargetedSignal(name, "/org/bluez/hci0/dev_A1_B2_C3_D4_E5_F6/service000a/char000d",
                                                   "org.freedesktop.DBus.Properties", "PropertiesChanged")
                << "org.bluez.GattCharacteristic1" << QVariantMap{{"Value", QByteArray("x")}} << QStringList());
        }
    }
    // Its answer comes after the signals have been passed on.
    stranger.call(listNames);
    bluez_->notify({0x07});
    expect({"07"});
}

TEST_F(CentralTest, DoesNotWaitForABusThatNeverAnswers) {
    const test::TemporaryFolder folder;
    QLocalServer frozen;
    ASSERT_TRUE(frozen.listen((folder.path() / "bus").c_str()));
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", test::busAddress(frozen.fullServerName().toStdString()).c_str());
    startCentral();
    EXPECT_TRUE(eventually([&] { return frozen.hasPendingConnections(); }));
    EXPECT_EQ(central_->state(), BluetoothState::Unknown);
    central_.reset();
}

}  // namespace
}  // namespace nv::platform
