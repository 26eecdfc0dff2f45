#include <gmock/gmock.h>

#include "config/preferences.h"
#include "support/stage.h"
#include "ui/widgets/add_key_prompt.h"
#include "ui/widgets/bluetooth_tips_dialog.h"
#include "ui/widgets/colors.h"
#include "ui/widgets/game_notice_dialog.h"
#include "ui/widgets/help_dialog.h"
#include "ui/widgets/message_dialog.h"
#include "ui/widgets/toast.h"
#include "ui/widgets/two_button_dialog.h"

namespace nv {
namespace {

using test::Picture;
using test::Stage;
using testing::ElementsAre;
using testing::IsEmpty;
using ConfirmState = NVFloatingDialog::ConfirmState;

const Picture kCloseButton{"icon_btn_close"};

/// Stands behind the dialogs and notes whatever reaches it.
class Opener : public View,
               public NVDialogDelegate,
               public NVDialog4BLE4TipsDelegate,
               public NVCFGDialogDelegate,
               public NVCFGDialogAddKeyDelegate,
               public NVCFGDialogFunctionHelpDelegate {
public:
    Opener() : View(landscapeBounds()) {
        add(bounds())->onTap([this] { reports.emplace_back("tap behind"); });
    }

    template <typename Dialog>
    Dialog* open() {
        auto* dialog = present<Dialog>(*this, this);
        platform::ManualClock::advance(kFadeDuration);
        return dialog;
    }

    void onBtnConfirm(int code) override { reports.push_back("confirm " + std::to_string(code)); }
    void onBtnCancel(int code) override { reports.push_back("cancel " + std::to_string(code)); }
    void onDialogBtn1(int action) override { reports.push_back("left " + std::to_string(action)); }
    void onDialogBtn2(int action) override { reports.push_back("right " + std::to_string(action)); }
    void onDialogBLE4TipsClose() override { reports.emplace_back("close tips"); }
    void onDialogAddKeyClose() override { reports.emplace_back("close prompt"); }
    void onDialogFunctionHelpClose() override { reports.emplace_back("close help"); }

    std::vector<std::string> reports;
};

class Dialogs : public testing::TestWithParam<Size> {
protected:
    static constexpr Point kCorner{5, 5};

    void expectNothingCutOff(const std::string& name) {
        EXPECT_THAT(stage.truncatedTexts(), IsEmpty());
        stage.screenshot(name + "_" + std::to_string(static_cast<int>(longSide())));
    }

    static bool isCapturing() { return preferences().keyEvents().enablePostKeyEvent(); }

    Stage stage{GetParam()};
    Opener* opener = stage.add<Opener>();
};

INSTANTIATE_TEST_SUITE_P(Screens, Dialogs, testing::Values(Stage::kDefaultScreen, Stage::kSmallScreen));

TEST_P(Dialogs, MessageReportsTheCodeThatWasSetAfterShowing) {
    auto* dialog = opener->open<NVFloatingDialog>();
    dialog->setRequestCode(3);
    dialog->showDialogTitle("正在扫描Norvik手柄", "请在手柄关机情况下，长按Logo键灯快闪进行配对链接", "确定",
                            ConfirmState::Enabled);
    expectNothingCutOff("message");

    stage.tap("确定");
    dialog->setRequestCode(7);
    stage.tap("确定");
    stage.tap(kCloseButton);
    stage.tap(kCorner);
    EXPECT_THAT(opener->reports, ElementsAre("confirm -1", "confirm 7", "cancel 7"));

    EXPECT_TRUE(dialog->shouldReceiveTouch(kCorner));
    dialog->setHidden(true);
    EXPECT_FALSE(dialog->shouldReceiveTouch(kCorner));
}

TEST_P(Dialogs, MessageButtonStaysDisabledUntilItIsEnabled) {
    auto* dialog = opener->open<NVFloatingDialog>();
    dialog->showDialogTitle("标题", "内容", "等待", ConfirmState::Disabled);
    dialog->showDialogTitle("标题", "内容", "不用", ConfirmState::Unchanged);
    stage.tap("等待");
    EXPECT_THAT(opener->reports, IsEmpty());

    dialog->showDialogTitle("标题", "内容", "重试", ConfirmState::Enabled);
    stage.tap("重试");
    EXPECT_THAT(opener->reports, ElementsAre("confirm -1"));
}

TEST_P(Dialogs, ToastPassesTouchesOnAndLeavesAtItsFirstDeadline) {
    opener->add<NVFloatingToast>()->showToast("手柄已连接", 5);
    expectNothingCutOff("toast");
    auto* second = opener->add<NVFloatingToast>();
    second->showToast("配置导入成功");
    stage.wait(2.9);
    second->showToast("配置保存失败");
    EXPECT_THAT(stage.texts(), ElementsAre("手柄已连接", "配置保存失败"));

    stage.wait(0.2);
    EXPECT_THAT(stage.texts(), ElementsAre("手柄已连接"));
    stage.tap("手柄已连接");
    EXPECT_THAT(opener->reports, ElementsAre("tap behind"));
    stage.wait(3);
    EXPECT_THAT(stage.texts(), IsEmpty());
}

TEST_P(Dialogs, BluetoothTipsPlayTheirAnimationInsideTheCard) {
    opener->open<NVFloatingDialog4BLETips>();
    const View* animation = stage.find(Picture{"tutorial_OS11_ble_connect_error"});
    ASSERT_NE(animation, nullptr);
    const Rect card = animation->superview()->bounds();
    EXPECT_NEAR(animation->frame().width / animation->frame().height, 1334.0 / 750, 1e-9);
    EXPECT_DOUBLE_EQ(animation->center().x, card.center().x);
    EXPECT_LT(animation->frame().bottom(), card.bottom());

    const Color atFirst = stage.colorAt(animation->frameInWindow().center());
    stage.settle();
    stage.wait(3);
    EXPECT_NE(stage.colorAt(animation->frameInWindow().center()), atFirst);
    expectNothingCutOff("bluetooth_tips");

    stage.tap(animation);
    stage.tap(kCloseButton);
    EXPECT_THAT(opener->reports, ElementsAre("close tips"));
}

TEST_P(Dialogs, NoticeScrollsOnlyALongTextAndOnlyUpAndDown) {
    auto* dialog = opener->add<NVGameForbiddenDialog>();
    EXPECT_THAT(stage.texts(), IsEmpty());
    const Point middle = landscapeBounds().center();

    std::string text = "本游戏近期更新了操作方式，部分按键映射可能暂时无法使用，我们正在加紧适配。";
    dialog->show("游戏公告", text);
    const ScrollView* scrollView = stage.all<ScrollView>().at(0);
    stage.drag(middle, middle - Point{40, 60});
    EXPECT_EQ(scrollView->contentOffset(), Point{});

    for (int doubling = 0; doubling < 4; ++doubling) {
        text += "\n" + text;
    }
    dialog->show("游戏公告", text);
    expectNothingCutOff("notice");
    stage.drag(middle, middle - Point{40, 60});
    EXPECT_EQ(scrollView->contentOffset(), (Point{0, 60}));
}

TEST_P(Dialogs, HelpClosesOnlyThroughItsButton) {
    opener->open<NVCFGDialogFunctionHelp>()->show(
        "功能介绍", "按住按键时持续点击屏幕上的位置，松开按键后停止。\n可以调整每秒点击的次数。");
    expectNothingCutOff("help");
    stage.tap(kCorner);
    stage.tap("功能介绍");
    stage.tap("确定");
    EXPECT_THAT(opener->reports, ElementsAre("close help"));
}

TEST_P(Dialogs, QuestionReportsEachButtonWithItsAction) {
    auto* dialog = opener->open<NVCFGDialog>();
    stage.tap("确定");
    dialog->show("确定要删除所选配置吗?", "取消", "删除", Color::black(), colors::kWarning);
    dialog->setActionID(100);
    stage.wait(1);
    expectNothingCutOff("question");
    stage.tap(kCorner);
    stage.tap("取消");
    stage.tap("删除");
    EXPECT_THAT(opener->reports, ElementsAre("right 0", "left 100", "right 100"));
}

TEST_P(Dialogs, PromptAsksForTheControllersKeyAndAnyTapGivesUp) {
    for (const auto& [kind, text] : {std::pair{ControllerKind::Gamepad, "请按手柄上的按键进行添加"},
                                     std::pair{ControllerKind::Keypad, "请按下键盘或鼠标按键进行添加"}}) {
        preferences().setPeripheralType(kind);
        Weak prompt = opener->open<NVCFGDialogAddKey>();
        expectNothingCutOff("add_key");
        stage.tap(text);
        stage.tap(kCorner);
        dismiss(prompt);
    }
    EXPECT_EQ(opener->reports, std::vector<std::string>(4, "close prompt"));
}

TEST_P(Dialogs, KeyCaptureOutlivesAReplacedPromptButNotItsDroppedOpener) {
    Weak first = opener->open<NVCFGDialogAddKey>();
    EXPECT_TRUE(isCapturing());

    platform::runTurn([&] {
        dismiss(first);
        opener->add<NVCFGDialogAddKey>();
    });
    stage.frames(1);
    EXPECT_TRUE(isCapturing());

    opener->removeFromSuperview();
    stage.frames(1);
    EXPECT_FALSE(isCapturing());
}

TEST_P(Dialogs, AButtonWhoseDelegateIsGoneDoesNothing) {
    stage.add<NVFloatingDialog>()->setDelegate(opener);
    opener->removeFromSuperview();
    stage.frames(1);
    stage.tap("确定");
    EXPECT_TRUE(stage.shows("确定"));
}

}  // namespace
}  // namespace nv
