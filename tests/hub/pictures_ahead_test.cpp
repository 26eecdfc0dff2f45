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

/// The whole library with Bluetooth on and no controller yet. Virtual time lets no decode come back, so whatever
/// has started is still under way when a test asks.
class PicturesAheadTest : public testing::Test {
protected:
    PicturesAheadTest() {
        stage_.home().write("Library/Preferences/defaults.json", R"({"isUpdateDown": "0", "isFirstDown": "0"})");
        platform::overrideRadio(controller_);
        controller_->setBluetoothOn(true);
        platform::runTurn([] { platform::kApplicationDidBecomeActive.post(); });
        stage_.wait(kSecondsUnconnected);
    }
    ~PicturesAheadTest() override { stage_.settle(); }

    test::OnlineStage stage_{{1920, 1080}};
    const NRKMManager manager_;
    const std::shared_ptr<sandbox::VirtualController> controller_ = std::make_shared<sandbox::VirtualController>();
};

TEST_F(PicturesAheadTest, OnlyAControllerThatConnectsHasTheMenuAndTheTutorialDecodedAhead) {
    EXPECT_FALSE(platform::hasPicturesDecodingAhead());
    controller_->switchOn(ControllerKind::Gamepad);
    stage_.wait(kSecondsToLinkUp);
    ASSERT_TRUE(stage_.shows(test::Picture{"nv_km_logo_on"}));
    EXPECT_TRUE(platform::hasPicturesDecodingAhead());
}

TEST_F(PicturesAheadTest, WithoutAControllerTheMenusPicturesAreDecodedWhileAFingerIsOnTheLogo) {
    stage_.down(test::Picture{"nv_km_logo_off"});
    EXPECT_TRUE(platform::hasPicturesDecodingAhead());
    stage_.up();
}

}  // namespace
}  // namespace nv
