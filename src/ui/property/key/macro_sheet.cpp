#include "ui/property/key/macro_sheet.h"

#include <utility>

#include "ui/widgets/colors.h"

namespace nv {
namespace {

constexpr char kHelpText[] =
    "宏是指多个按键组合在一起，作为一个单独指令完成一系列操作。即按下一个按键，实现多个按键连续按下的效果。"
    "宏中每一次的按键操作为宏动作，可以分别调整每个宏动作的映射属性和宏时间，一个宏最多支持10个宏动作。\n\n"
    "按下触发：按下按键的瞬间，触发宏；\n"
    "松开触发：松开按键的瞬间，触发宏。\n"
    "按住循环：按住按键使宏循环进行，松开按键宏停止。\n\n"
    "宏终止键：\n"
    "宏开始后，按下宏终止键，将中断之后所有宏动作的触发。\n"
    "在王者荣耀中，当选择松开按键触发宏连招的时候，按住宏按键时第一个宏动作（技能）进入瞄准状态，"
    "如果想取消整个宏的触发，需要宏终止键和取消技能键（默认为A）一致。若取消技能键为A，宏终止键为B，"
    "则A只能取消第一个瞄准的宏动作（技能），B只能取消后面宏动作的触发，不能取消第一个宏动作的触发。";

}  // namespace

MacroSheet::MacroSheet(Size paneSize, KeyNaming naming, KeyCapture& capture, Action onEdit)
    : KeySheet(paneSize, 1.3), naming_(std::move(naming)) {
    addHeading(*this, {80, 68, 170, 37}, "宏动作：");
    actionCount_ = addValueBox(*this, {280, 63, 80, 47}, "无");
    addAccentButton(*this, {450, 53, 224, 68}, "编辑宏", 37, std::move(onEdit));

    addHeading(*this, {80, 180, 170, 37}, "终止键：")->setTextColor(colors::kHelpText);
    stopKeyButton_ = add<RemovableKey>(Point{280, 165}, [this] { cleanMacroStopKey(); });
    addStopKeyButton_ = addAddKeyButton(*this, {450, 170}, [this, &capture] {
        capture.showDialogAddKey([this](int keyId) { addMacroStopKey(keyId); });
    });
    cleanMacroStopKey();

    addHelp({289, 349, 434}, kHelpText);
}

void MacroSheet::loadMacro(const NVCFGPropertyMacro& macro) {
    if (!macro.macro_keys.empty()) {
        actionCount_->setText(std::to_string(macro.macro_keys.size()));
    }
    if (macro.key_id_cancel >= 0 && macro.key_id_cancel != kNoStopKey) {
        addMacroStopKey(macro.key_id_cancel);
    }
}

void MacroSheet::saveStopKey(NVCFGPropertyMacro& macro) const {
    macro.key_id_cancel = stopKey_.value_or(kNoStopKey);
    macro.key_cancel = stopKey_ ? naming_.storedName(*stopKey_) : std::string();
}

void MacroSheet::addMacroStopKey(int keyId) {
    stopKey_ = keyId;
    addStopKeyButton_->setHidden(true);
    stopKeyButton_->setHidden(false);
    stopKeyButton_->setKeyPicture(naming_.picture(keyId));
}

void MacroSheet::cleanMacroStopKey() {
    stopKey_.reset();
    addStopKeyButton_->setHidden(false);
    stopKeyButton_->setHidden(true);
}

}  // namespace nv
