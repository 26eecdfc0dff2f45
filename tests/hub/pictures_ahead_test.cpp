#include <fmt/core.h>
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

class ScreensAheadTest : public PicturesAheadTest, public testing::WithParamInterface<ControllerKind> {
protected:
    /// How many pictures a painting of the screen has to decode. Nothing else paints it on a stage.
    int decodedToPaint(const std::string& screen) {
        const int before = platform::picturesDecodedOnDemand();
        stage_.screenshot(fmt::format("ahead_{}_{}", screen, static_cast<int>(GetParam())));
        return platform::picturesDecodedOnDemand() - before;
    }
};

TEST_P(ScreensAheadTest, TheMenuAndTheTutorialsFirstStepOpenOnPicturesDecodedAhead) {
    controller_->switchOn(GetParam());
    stage_.wait(kSecondsToLinkUp);
    stage_.settle();
    EXPECT_GT(decodedToPaint("connected"), 0) << "the logo and the key icons";

    // By the controller's menu key: a finger on the logo would have the menu's pictures decoded ahead by itself.
    for (const bool pressed : {true, false}) {
        controller_->state().setKey(GetParam() == ControllerKind::KeyboardMouse ? "F2" : "SELECT", pressed);
        controller_->sendReport();
        stage_.frames(1);
    }
    ASSERT_TRUE(stage_.shows("调整配置"));
    EXPECT_EQ(decodedToPaint("menu"), 0);

    // The editor's own pictures are decoded as it opens, and the tutorial then starts from its tip. A keypad's editor
    // hides its tip, and its tutorial has the gamepad's pictures.
    if (GetParam() == ControllerKind::Keypad) {
        return;
    }
    stage_.tap("调整配置");
    stage_.wait(1);
    EXPECT_GT(decodedToPaint("editor"), 0);
    stage_.tap("按住并拖动图标可以调整映射位置|使用引导");
    ASSERT_TRUE(stage_.shows("将图标拖动到指示位置\n可以调整按键位置"));
    EXPECT_EQ(decodedToPaint("tutorial"), 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, ScreensAheadTest, testing::ValuesIn(kControllerKinds));

TEST_F(PicturesAheadTest, WithoutAControllerTheMenusPicturesAreDecodedWhileAFingerIsOnTheLogo) {
    stage_.down(test::Picture{"nv_km_logo_off"});
    EXPECT_TRUE(platform::hasPicturesDecodingAhead());
    stage_.up();
}

}  // namespace
}  // namespace nv
