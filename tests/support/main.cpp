#include <gmock/gmock.h>

#include <QGuiApplication>

#include "platform/core/shared_instance.h"
#include "support/process.h"

namespace {

/// Lets each test start as in a process of its own, as it does under CTest: whatever the shared instances hold when a
/// test has ended goes with it.
class FreshSharedInstances : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& /*test*/) override { nv::platform::discardSharedInstances(); }
};

}  // namespace

int main(int argc, char** argv) {
    nv::test::leaveTheDevelopersSession();
    // No test may reach the developer's own screen, keyring or Bluetooth.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent");
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent");
    qunsetenv("DISPLAY");
    qunsetenv("WAYLAND_DISPLAY");

    testing::InitGoogleMock(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new FreshSharedInstances);
    const QGuiApplication application(argc, argv);
    return RUN_ALL_TESTS();
}
