#include "ui/widgets/key_icon.h"

#include <gmock/gmock.h>

#include "config/preferences.h"
#include "support/stage.h"
#include "ui/widgets/key_icon_overlay.h"

namespace nv {
namespace {

using test::Stage;
using testing::ElementsAre;

constexpr Size kUnitScreen{1920, 1080};

TEST(KeyIcon, ResizesAboutItsCentreFromItsKeysBaseSide) {
    Stage stage(kUnitScreen);
    const struct {
        int key;
        double scale;
        double side;
    } cases[] = {{gamepad::kA, 2, 136},
                 {keyboard::kMouseLeft, 1, 68},
                 {gamepad::kRightStick, 2.5, 375},
                 {keyboard::kWasd, 1, 150},
                 {keyboard::kMouseView, 1, 150}};
    for (const auto& [key, scale, side] : cases) {
        auto* icon = stage.add<NVCFGFloatingItem>(Rect{300, 300, 66, 66}, key, "vantamap_front_def");
        icon->setScale(3);
        icon->setScale(scale);
        EXPECT_EQ(icon->frame(), Rect::around({333, 333}, {side, side})) << key;
    }
}

TEST(KeyIcon, HasOneShadeWhileItIsAMacroAndStillTakesTaps) {
    Stage stage(kUnitScreen);
    auto* icon = stage.add<NVCFGFloatingItem>(Rect{100, 100, 68, 68}, gamepad::kA, "vantamap_gp_front_a");
    int taps = 0;
    icon->onTap([&] { ++taps; });

    icon->key_type = NVCFGFloatingItem::Record::Macro;
    icon->setBeMacro();
    icon->setScale(2);
    ASSERT_EQ(icon->subviews().size(), 1u);
    EXPECT_EQ(icon->subviews().front()->frame(), icon->bounds());
    stage.tap(icon);
    EXPECT_EQ(taps, 1);

    icon->key_type = NVCFGFloatingItem::Record::Key;
    icon->setScale(1);
    EXPECT_TRUE(icon->subviews().empty());
}

class KeyIconOverlay : public testing::Test {
protected:
    std::vector<std::string> show(ControllerKind kind, std::vector<NVCFGPropertyKey> keys) {
        preferences().setPeripheralType(kind);
        EXPECT_TRUE(preferences().library().doApplyNVC({.keyList = std::move(keys)}));
        overlay->show();
        EXPECT_TRUE(overlay->isHidden());
        overlay->forceDisplay();

        std::vector<std::string> pictures;
        for (const auto* icon : stage.all<NVFloatingKeyMappingIcon>()) {
            pictures.push_back(icon->image().name());
        }
        return pictures;
    }

    Stage stage{kUnitScreen};
    NVFloatingKeyMapping* overlay = stage.add<NVFloatingKeyMapping>();
};

TEST_F(KeyIconOverlay, ShowsTheKeysThatAskForAnIconAndThatTheControllerHas) {
    preferences().setLastDeviceName("Norvik Pimo");
    const std::vector<NVCFGPropertyKey> keys{{.key_id = gamepad::kA},
                                             {.key_id = gamepad::kB, .show = 0},
                                             {.key_id = gamepad::kX, .show = kNotSet},
                                             {.key_id = gamepad::kM1}};

    EXPECT_THAT(show(ControllerKind::Gamepad, keys), ElementsAre("vantamap_gp_after_a"));
    EXPECT_THAT(show(ControllerKind::KeyboardMouse, keys), ElementsAre("vantamap_km_after_a", "vantamap_km_after_0"));
}

TEST_F(KeyIconOverlay, PutsAnIconsCornerOnItsKeyAndTakesNoTouch) {
    show(ControllerKind::Gamepad, {{.key_id = gamepad::kA, .x = 0.5, .y = 0.5}});

    EXPECT_EQ(overlay->subviews().at(0)->frame(), (Rect{960, 540, 60, 60}));
    EXPECT_FALSE(overlay->shouldReceiveTouch({970, 550}));
    EXPECT_EQ(overlay->hitTest({970, 550}), nullptr);
}

TEST_F(KeyIconOverlay, ResumesTheVisibilityThatItSaved) {
    overlay->resumeLastVisible();
    for (const bool hidden : {false, true}) {
        ASSERT_EQ(overlay->isHidden(), hidden);
        overlay->saveLastVisible();
        overlay->forceHide();
        overlay->resumeLastVisible();
        EXPECT_EQ(overlay->isHidden(), hidden);
        overlay->changeDisplayMode();
    }
}

}  // namespace
}  // namespace nv
