#include "ui/menu/floating_menu.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include "config/key_ids.h"
#include "config/preferences.h"
#include "platform/core/environment.h"
#include "platform/core/user_defaults.h"
#include "support/online_stage.h"

namespace nv {
namespace {

using test::Picture;
using testing::ElementsAre;
using testing::IsEmpty;
using Words = std::vector<std::string>;
using enum ControllerKind;

const Picture kBubble{"notice_guid_btn_first"};
const Point kOutside{600, 600};
const Point kBackArrow{1107, 480};
const Point kForwardArrow{1281, 480};

class FloatingMenu : public testing::Test, public NVFloatingMenuDelegate {
protected:
    FloatingMenu() {
        platform::UserDefaults::setText("isUpdateDown", "0");
        preferences().settings().setEnableTouchChangeConfiguration(true);
    }

    /// Switches to the kind, whose saved configurations become "c0", "c1" and so on.
    static void save(ControllerKind kind, int count) {
        preferences().setPeripheralType(kind);
        std::vector<NVCFGEntity>& list = preferences().store().cacheLocalCFG()->listFor(kind);
        list.resize(1);
        for (int i = 0; i < count; ++i) {
            list.push_back({.title = fmt::format("c{}", i)});
        }
    }

    void open() {
        if (!menu_) {
            menu_ = stage_.add<NVFloatingMenu>();
            menu_->setDelegate(this);
        }
        kUpdateMenuDataNotification.post();
        menu_->showMenu();
    }

    /// The keys of one report.
    void press(std::initializer_list<int> keys) {
        for (const int key : keys) {
            preferences().keyEvents().postNotificationKeyEvent(key);
        }
        stage_.frames(0);
    }

    /// The words counted since the last call, in no particular order.
    Words counted() {
        const auto requests = stage_.requests("/api/ios/importCfg");
        Words words;
        for (; countedRequests_ < requests.size(); ++countedRequests_) {
            words.push_back(requests[countedRequests_].field("data"));
        }
        return words;
    }

    Words reported() { return std::exchange(reports_, {}); }
    static bool isCapturing() { return preferences().keyEvents().enablePostKeyEvent(); }

    void onButtonConfig() override { report("config"); }
    void onButtonStrategy() override { report("strategy"); }
    void onButtonVisible() override { report("visible"); }
    void onButtonDetect() override { report("detect"); }
    void onButtonSwitch() override { report("switch"); }
    void onButtonImport() override { report("hero"); }
    void onButtonImportYun() override { report("import"); }
    void onLogoToTuch() override { report("icons"); }
    void onTableSelectIndex(int index, int page) override {
        menu_->hideMenu();
        report(menu_->quickSwitchList().at(index, page)->title);
    }
    void report(const std::string& what) { reports_.push_back(menu_->isHidden() ? what : what + ", still open"); }

    test::OnlineStage stage_;
    NVFloatingMenu* menu_ = nullptr;
    Words reports_;
    std::size_t countedRequests_ = 0;
};

TEST_F(FloatingMenu, ClosesAndEndsCaptureBeforeItReportsAnEntry) {
    const std::pair<test::Target, Words> cases[] = {
        {"调整配置", {"config"}},
        {"导入配置", {"import"}},
        {Picture{"menu_strategy"}, {"strategy"}},
        {"隐藏图标", {"visible"}},
        {"连接手柄", {"detect"}},
        {"图标\n开/关", {"switch"}},
        {kOutside, {}},
        {Picture{"menu_background"}, {}},
        {"一键导入配置", {}},
    };
    for (const auto& [target, expected] : cases) {
        open();
        EXPECT_TRUE(isCapturing());
        EXPECT_FALSE(stage_.shows("英雄配置"));
        stage_.tap(target);
        EXPECT_EQ(reported(), expected);
        EXPECT_FALSE(menu_->shouldReceiveTouch(kOutside));
        EXPECT_FALSE(isCapturing());
    }
}

TEST_F(FloatingMenu, TheMobaGameHasTheHeroEntryInPlaceOfTheSwitch) {
    test::changeDeployment([](Deployment& settings) { settings.games.moba = {platform::hostInfo().bundleIdentifier}; });
    open();
    EXPECT_FALSE(stage_.shows("图标\n开/关"));
    stage_.tap("英雄配置");
    EXPECT_THAT(reported(), ElementsAre("hero"));
}

TEST_F(FloatingMenu, HidingAClosedMenuLeavesAnotherCaptureAlone) {
    open();
    menu_->triggerMenu();
    const KeyCaptureHold prompt;
    menu_->hideMenu();
    press({gamepad::kL3});
    EXPECT_TRUE(isCapturing());
    EXPECT_THAT(reported(), IsEmpty());
}

TEST_F(FloatingMenu, KeysTurnPagesAndChooseRows) {
    const struct {
        ControllerKind kind;
        int back, forward, firstRow, lastRow;
        const char* pageWord;
        const char* rowWord;
    } cases[] = {
        {Gamepad, gamepad::kLB, gamepad::kRB, gamepad::kA, gamepad::kY, "lbrb_c", "abxy_c"},
        {KeyboardMouse, keyboard::kMouseLeft, keyboard::kMouseRight, keyboard::kN1, keyboard::kN4, "lr_c", "1234_c"},
    };
    for (const auto& test : cases) {
        save(test.kind, 5);
        open();
        press({test.back, test.forward, test.forward, test.lastRow});
        EXPECT_THAT(counted(), ElementsAre(test.pageWord));
        EXPECT_THAT(reported(), IsEmpty());

        press({test.firstRow, test.back, test.firstRow});
        EXPECT_THAT(reported(), ElementsAre("c4")) << "nothing acts after the key that closed the menu";
        EXPECT_THAT(counted(), ElementsAre(test.rowWord));

        open();
        EXPECT_TRUE(stage_.shows("c4"));
        press({test.back, test.lastRow});
        EXPECT_THAT(reported(), ElementsAre("c3"));
        counted();
    }
}

TEST_F(FloatingMenu, TapsAreCountedByKindAndTheKeypadHasNoKeys) {
    const struct {
        ControllerKind kind;
        Words forward, back, row;
    } cases[] = {
        {Gamepad, {"lbrb_c"}, {"lr_c"}, {"abxy_c"}},
        {KeyboardMouse, {"lr_c"}, {"lr_c"}, {"1234_c"}},
        {Keypad, {}, {"lr_c"}, {}},
    };
    for (const auto& test : cases) {
        save(test.kind, 5);
        open();
        const Point secondRow = stage_.locate("c1");
        stage_.tap(kForwardArrow);
        stage_.tap(secondRow);
        EXPECT_EQ(counted(), test.forward);
        stage_.tap(kBackArrow);
        EXPECT_EQ(counted(), test.back);
        stage_.tap(secondRow);
        EXPECT_EQ(counted(), test.row);
        EXPECT_THAT(reported(), ElementsAre("c1"));
    }
    open();
    press({gamepad::kA, gamepad::kL3, gamepad::kSelect});
    EXPECT_THAT(reported(), IsEmpty());
    EXPECT_FALSE(menu_->isHidden());
}

TEST_F(FloatingMenu, WithoutTheQuickSwitchOnlyTheHotKeysAct) {
    save(Gamepad, 5);
    open();
    preferences().settings().setEnableTouchChangeConfiguration(false);
    EXPECT_FALSE(stage_.shows("一键导入配置"));
    press({gamepad::kRB, gamepad::kA, gamepad::kL3, gamepad::kSelect});
    EXPECT_THAT(reported(), ElementsAre("icons, still open"));
    EXPECT_THAT(counted(), IsEmpty());
    EXPECT_TRUE(menu_->isHidden());
}

TEST_F(FloatingMenu, ThePageFollowsAShorterListAndAChangeOfKind) {
    save(Gamepad, 9);
    open();
    EXPECT_TRUE(stage_.shows(Picture{"import_configuration_left_btn_normal"}));
    EXPECT_TRUE(stage_.shows(Picture{"import_configuration_right_btn_light"}));
    press({gamepad::kRB, gamepad::kRB});
    EXPECT_TRUE(stage_.shows("c8"));

    save(Gamepad, 8);
    open();
    EXPECT_TRUE(stage_.shows("c7"));
    EXPECT_TRUE(stage_.shows(Picture{"import_configuration_left_btn_light"}));
    EXPECT_TRUE(stage_.shows(Picture{"import_configuration_right_btn_normal"}));

    save(KeyboardMouse, 4);
    open();
    EXPECT_TRUE(stage_.shows("c0"));
    EXPECT_TRUE(stage_.shows(Picture{"vantamap_km_front_4"}));
    EXPECT_FALSE(stage_.shows("翻页"));

    save(Keypad, 0);
    open();
    EXPECT_TRUE(stage_.shows("暂无配置，点击左侧\n调整设置，另存为我的配置"));
}

TEST_F(FloatingMenu, ALongTitleShrinksToItsRowAndAShortOneKeepsItsSize) {
    save(Gamepad, 1);
    for (const char* title : {"十二个字的配置名称能看全", "排位赛专用连点配置", "ABCDEFGHIJKL"}) {
        preferences().store().cacheLocalCFG()->listFor(Gamepad).push_back({.title = title});
    }
    open();
    for (const Size screen : {Size{1334, 750}, {812, 375}, {568, 320}}) {
        stage_.resize(screen);
        EXPECT_THAT(stage_.truncatedTexts(), IsEmpty()) << screen.width;
    }
    stage_.resize({1334, 750});
    EXPECT_EQ(dynamic_cast<Label*>(stage_.find("c0"))->font().size, 26);
}

TEST_F(FloatingMenu, FitsEveryScreenThatTheGameIsResizedTo) {
    platform::UserDefaults::remove("isUpdateDown");
    save(Gamepad, 0);
    open();
    for (int bubble = 0; bubble < 2; ++bubble) {
        for (const Size screen : {Size{812, 375}, {1624, 750}, {568, 320}, {1024, 768}, {1334, 750}}) {
            stage_.resize(screen);
            EXPECT_THAT(stage_.truncatedTexts(), IsEmpty()) << screen.width;
            EXPECT_DOUBLE_EQ(stage_.all<QuickSwitchPage>().at(0)->frame().right(), screen.width);
            EXPECT_LT(stage_.find("映射版本：V1.5.9")->frame().bottom(), screen.height);
        }
        stage_.screenshot(fmt::format("menu_hint_{}", bubble + 1));
        stage_.tap(kBubble);
    }
    EXPECT_FALSE(stage_.shows(kBubble));
}

}  // namespace
}  // namespace nv
