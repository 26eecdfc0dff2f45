#include "ui/forms/key_capture.h"

#include <gmock/gmock.h>

#include "config/preferences.h"
#include "support/stage.h"
#include "ui/forms/key_slot.h"

namespace nv {
namespace {

using testing::ElementsAre;
using testing::IsEmpty;

constexpr char kPrompt[] = "请按手柄上的按键进行添加";

struct Host : OverlayPanel {
    KeyCapture capture{*this};
};

class KeyCaptureTest : public testing::Test {
protected:
    void ask(KeyCapture::Filter accepts = {}) {
        host_->capture.showDialogAddKey([this](int keyId) { taken_.push_back(keyId); }, std::move(accepts));
    }
    static void press(int keyId) { preferences().keyEvents().postNotificationKeyEvent(keyId); }
    static bool isCapturing() { return preferences().keyEvents().enablePostKeyEvent(); }

    test::Stage stage_;
    Host* host_ = stage_.add<Host>();
    std::vector<int> taken_;
};

TEST_F(KeyCaptureTest, TakesTheFirstAcceptedKeyOnceItsReportIsOver) {
    ask([](int keyId) { return keyId != gamepad::kRT; });
    press(gamepad::kRT);
    EXPECT_TRUE(stage_.shows(kPrompt));

    press(gamepad::kB);
    press(gamepad::kX);
    EXPECT_TRUE(isCapturing());

    EXPECT_FALSE(stage_.shows(kPrompt));
    EXPECT_THAT(taken_, ElementsAre(gamepad::kB));
    EXPECT_FALSE(isCapturing());
}

TEST_F(KeyCaptureTest, ATapOnThePromptGivesUp) {
    ask();
    stage_.tap(kPrompt);

    EXPECT_FALSE(stage_.shows(kPrompt));
    EXPECT_FALSE(isCapturing());
    EXPECT_THAT(taken_, IsEmpty());
}

TEST_F(KeyCaptureTest, EndsWithItsHostEvenWithAKeyOnItsWay) {
    ask();
    press(gamepad::kB);
    platform::runTurn([this] { host_->removeFromSuperview(); });
    stage_.frames(1);

    EXPECT_FALSE(isCapturing());
    EXPECT_THAT(taken_, IsEmpty());
}

TEST_F(KeyCaptureTest, ASlotIsFilledByAKeyAndClearedByItsButton) {
    auto* slot = host_->add<KeySlot>(Point{450, 81}, host_->capture);
    stage_.tap("添加");
    press(gamepad::kUp);
    EXPECT_TRUE(stage_.shows("清除"));
    EXPECT_EQ(slot->key(), gamepad::kUp);

    stage_.tap("清除");
    EXPECT_EQ(slot->key(), std::nullopt);

    slot->setKey(kNoKey);
    EXPECT_TRUE(stage_.shows("添加"));
}

}  // namespace
}  // namespace nv
