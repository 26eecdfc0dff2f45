#include <gmock/gmock.h>

#include "driver/virtual_controller.h"
#include "hub/Quill/start_up.h"
#include "platform/application/application.h"
#include "platform/core/run_loop.h"
#include "platform/views/image.h"
#include "support/online_stage.h"

namespace nv {
namespace {

/// Longer than the start-up's toasts, and than any wait for a controller.
constexpr double kSecondsUnconnected = 5;
constexpr double kSecondsToLinkUp = 3;

TEST(PicturesAheadTest, OnlyAControllerThatConnectsHasTheMenuAndTheTutorialDecodedAhead) {
    test::OnlineStage stage({1920, 1080});
    stage.home().write("Library/Preferences/defaults.json", R"({"isUpdateDown": "0", "isFirstDown": "0"})");
    const NRKMManager manager;
    const auto controller = std::make_shared<sandbox::VirtualController>();
    platform::overrideRadio(controller);
    controller->setBluetoothOn(true);
    platform::runTurn([] { platform::kApplicationDidBecomeActive.post(); });

    // Virtual time lets no decode come back, so whatever has started is still under way.
    stage.wait(kSecondsUnconnected);
    EXPECT_FALSE(platform::hasPicturesDecodingAhead());
    controller->switchOn(ControllerKind::Gamepad);
    stage.wait(kSecondsToLinkUp);
    ASSERT_TRUE(stage.shows(test::Picture{"nv_km_logo_on"}));
    EXPECT_TRUE(platform::hasPicturesDecodingAhead());
    stage.settle();
}

}  // namespace
}  // namespace nv
