#include <fmt/core.h>
#include <gmock/gmock.h>

#include "config/preferences.h"
#include "support/stage.h"
#include "ui/forms/key_slot.h"
#include "ui/panels/settings/function_settings_panel.h"

namespace nv::test {
namespace {

using enum ControllerKind;
using testing::IsEmpty;
using Keys = std::vector<NVCFGSubPropertyKey>;

const Picture kOn{"nv_btn_on"};
const Picture kOff{"nv_btn_off"};
const Picture kPrompt{"floatingsetting_wait_click"};

class FunctionSettings : public testing::Test, public NVCFGFloatingFunctionSettingDelegate {
protected:
    struct Result {
        NVCFGPropertyMouse mouse;
        EdgeReset edgeMode = EdgeReset::Off;
    };

    void open(ControllerKind kind, const std::optional<NVCFGPropertyMouse>& mouse = {},
              EdgeReset edgeMode = EdgeReset::Off) {
        preferences().setPeripheralType(kind);
        panel_ = stage_.add<NVCFGFloatingFunctionSetting>(mouse, edgeMode);
        panel_->setDelegate(this);
    }

    void tap(const std::vector<Target>& targets) {
        for (const Target& target : targets) {
            stage_.tap(target);
        }
    }

    Result confirm() {
        stage_.tap("确定");
        EXPECT_TRUE(result_);
        return std::exchange(result_, {}).value_or(Result{});
    }

    /// The keys of one report.
    void press(std::initializer_list<int> keyIds) {
        for (const int keyId : keyIds) {
            preferences().keyEvents().postNotificationKeyEvent(keyId);
        }
        stage_.frames(1);
    }

    std::vector<RemovableKey*> shownKeys() { return stage_.all<RemovableKey>(); }

    void onFunctionSettingClose() override { dismiss(panel_); }
    void onFunctionSettingFinish(NVCFGPropertyMouse mouse, EdgeReset edgeMode) override {
        result_ = {std::move(mouse), edgeMode};
        dismiss(panel_);
    }

    /// A design unit is a point.
    Stage stage_{{1920, 1080}};
    Weak<NVCFGFloatingFunctionSetting> panel_;
    std::optional<Result> result_;
};

TEST_F(FunctionSettings, TheSensitivityIsSavedAsItIsShown) {
    open(Gamepad);
    EXPECT_EQ(confirm().mouse, NVCFGPropertyMouse{.senty = 63});

    for (const auto& [stored, shown] : {std::pair{kNotSet, 63}, {0, 63}, {5, 5}, {200, 127}}) {
        open(Gamepad, NVCFGPropertyMouse{.senty = stored});
        EXPECT_TRUE(stage_.shows(std::to_string(shown))) << stored;
        stage_.tap(Picture{"vantamap_btn_decrease"});
        EXPECT_EQ(confirm().mouse.senty, shown - 1) << stored;
    }
}

TEST_F(FunctionSettings, EachCheckBoxFlipsItsOwnEdges) {
    const struct {
        int stored;
        std::vector<Target> taps;
        int saved;
    } cases[] = {
        {0, {}, 0},  {1, {}, 1},           {2, {}, 2},           {3, {}, 3},           {7, {}, 0},
        {-1, {}, 0}, {0, {"左右复位"}, 1}, {0, {"上下复位"}, 2}, {3, {"左右复位"}, 2}, {1, {"上下复位"}, 3},
    };
    for (const auto& [stored, taps, saved] : cases) {
        open(Gamepad, {}, static_cast<EdgeReset>(stored));
        stage_.tap("其它设置");
        tap(taps);
        EXPECT_EQ(static_cast<int>(confirm().edgeMode), saved) << stored;
    }
}

TEST_F(FunctionSettings, AGamepadCapturesUpToFourHoldKeysButNotItsClickKey) {
    const Keys toggle{{gamepad::kX, "X"}};
    open(Gamepad, NVCFGPropertyMouse{.turn_on = toggle, .turn_off = toggle});
    EXPECT_THAT(shownKeys(), IsEmpty());

    tap({"添加", kPrompt});
    press({gamepad::kB});
    EXPECT_THAT(shownKeys(), IsEmpty()) << "the prompt was dismissed";

    stage_.tap("添加");
    press({gamepad::kRT});
    EXPECT_TRUE(stage_.shows(kPrompt));
    press({gamepad::kRT, gamepad::kA, gamepad::kB});
    EXPECT_TRUE(stage_.shows(Picture{"vantamap_gp_front_a"}));
    for (const int keyId : {gamepad::kLB, gamepad::kA, gamepad::kSelect}) {
        stage_.tap("添加");
        press({keyId});
    }
    EXPECT_FALSE(stage_.shows("添加"));
    EXPECT_FALSE(preferences().keyEvents().enablePostKeyEvent());

    const Keys hold{{gamepad::kA, "A"}, {gamepad::kLB, "LB"}, {gamepad::kA, "A"}, {gamepad::kSelect, "SELECT"}};
    EXPECT_EQ(confirm().mouse, (NVCFGPropertyMouse{.senty = 63, .hold = hold}));
}

TEST_F(FunctionSettings, AKeyboardKeyJoinsTheRowThatAskedForIt) {
    constexpr Point kAddToggle{1078, 575};
    constexpr Point kAddHold{1078, 805};
    open(KeyboardMouse, NVCFGPropertyMouse{.turn_on = {{keyboard::kTab}}, .turn_off = {{keyboard::kZ}}});
    stage_.tap(kAddHold);
    press({keyboard::kMouseLeft, keyboard::kMouseView, keyboard::kShift});
    stage_.tap(kAddToggle);
    // It has the number of the gamepad's click key.
    press({keyboard::kJ});

    const Keys toggle{{keyboard::kTab, "TAB"}, {keyboard::kJ, "J"}};
    EXPECT_EQ(confirm().mouse, (NVCFGPropertyMouse{63, toggle, toggle, {{keyboard::kShift, "SHIFT"}}}));
}

TEST_F(FunctionSettings, KeysBeyondTheFourthAreKeptAndMoveUp) {
    using namespace gamepad;
    const Keys six{{kA, "A"}, {kB, "B"}, {kX, "X"}, {kY, "Y"}, {kLB, "LB"}, {kRB, "RB"}};
    open(Gamepad, NVCFGPropertyMouse{.hold = six});
    EXPECT_EQ(shownKeys().size(), 4U);
    EXPECT_EQ(confirm().mouse.hold, six);

    open(Gamepad, NVCFGPropertyMouse{.hold = six});
    stage_.tap(shownKeys().at(1));
    stage_.tap(shownKeys().at(3));
    EXPECT_FALSE(stage_.shows("添加"));
    stage_.tap(shownKeys().at(0));
    EXPECT_EQ(shownKeys().size(), 3U);
    EXPECT_TRUE(stage_.shows("添加"));
    EXPECT_EQ(confirm().mouse.hold, (Keys{{kX, "X"}, {kY, "Y"}, {kRB, "RB"}}));
}

TEST_F(FunctionSettings, OnlyAConfirmStoresTheSwitches) {
    const PlayerSettings& settings = preferences().settings();
    const auto stored = [&] {
        return std::pair{settings.enableTouchChangeConfiguration(), settings.enableDebugTouch()};
    };

    open(Gamepad);
    tap({"功能设置", kOff, "其它设置", kOff, "取消"});
    EXPECT_FALSE(panel_ || result_);
    EXPECT_EQ(stored(), std::pair(false, false));

    open(Gamepad);
    tap({"功能设置", kOff, "确定"});
    EXPECT_EQ(stored(), std::pair(true, false));

    open(Gamepad);
    tap({"功能设置", kOn, "其它设置", kOff, "确定"});
    EXPECT_EQ(stored(), std::pair(false, true));

    open(Gamepad);
    stage_.tap("其它设置");
    EXPECT_TRUE(stage_.shows(kOn));
}

TEST_F(FunctionSettings, TheHotKeysAreThoseOfTheController) {
    for (const auto& [kind, menu, icons] :
         {std::tuple{Gamepad, "vantamap_gp_front_select_normal", "vantamap_gp_front_l3_normal"},
          {KeyboardMouse, "vantamap_km_front_f2", "vantamap_km_front_f1"}}) {
        open(kind);
        tap({"功能设置", Picture{menu}, Picture{icons}});
        EXPECT_LT(stage_.locate(Picture{menu}).y, stage_.locate(Picture{icons}).y);
        EXPECT_FALSE(stage_.shows(kPrompt));
        stage_.tap("取消");
    }
}

TEST_F(FunctionSettings, EveryPageIsShownAloneAndUncutOnEveryScreen) {
    const std::pair<const char*, const char*> pages[] = {
        {"飞鼠设置", "慢"}, {"功能设置", "隐藏图标键"}, {"其它设置", "左右复位"}};
    const NVCFGPropertyMouse mouse{.turn_on = {{43}, {4}, {108}, {101}}, .hold = {{10}, {4}, {6}}};

    for (const Size screen : {Size{1334, 750}, {812, 375}, {1024, 768}}) {
        stage_.resize(screen);
        for (const ControllerKind kind : {Gamepad, KeyboardMouse}) {
            open(kind, mouse, EdgeReset::LeftRight);
            for (const auto& page : pages) {
                const std::string name = fmt::format("function_settings_{}_{}_{}", screen.width, static_cast<int>(kind),
                                                     &page - std::begin(pages));
                SCOPED_TRACE(name);
                if (&page != std::begin(pages)) {
                    stage_.tap(page.first);
                }
                for (const auto& other : pages) {
                    EXPECT_EQ(stage_.shows(other.second), &other == &page);
                }
                EXPECT_THAT(stage_.truncatedTexts(), IsEmpty());
                const Label* description = stage_.all<Label>().back();
                EXPECT_GT(description->text().size(), 30U);
                EXPECT_LE(description->frameInWindow().bottom(), screen.height);
                stage_.screenshot(name);
            }
            stage_.tap("取消");
        }
    }
}

}  // namespace
}  // namespace nv::test
