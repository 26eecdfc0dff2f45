#include "ui/panels/macro/macro_action_panel.h"

#include <fmt/core.h>

#include <string>
#include <vector>

namespace nv {
namespace {

constexpr double kPanesTop = EditorFrame::kTopBarHeight + MacroTimingSheet::kHeight;

/// The rows of the main-type list. A link's sub-type is its LinkedStick, a swipe's its index in kSwipeDirections.
enum MainType { kClick, kStickLink, kSwipe };

constexpr char kTimingAdvice[] =
    "\n受手机性能和游戏机制影响，宏动作的间隔时间和持续时间不是越短越好，太短了可能会响应不过来，"
    "建议根据实际情况做调整。";

std::vector<TypeLists::Group> listRows(ControllerKind kind) {
    std::vector<TypeRow> directions;
    for (const SwipeDirection& direction : kSwipeDirections) {
        directions.push_back({std::string(direction.title)});
    }
    // The keypad has no right stick, but an action that is linked to it stays so until the player picks another row.
    const TypeRow rightStick{.title = "右摇杆关联", .hidden = kind == ControllerKind::Keypad};
    return {{{"点击"}, {{"普通点击"}}}, {{"MOBA定制"}, {{"左摇杆关联"}, rightStick}}, {{"划屏"}, directions}};
}

std::string clickHelp(ControllerKind kind) {
    return std::string(kClickHelp) + (kind == ControllerKind::Keypad ? "" : kTimingAdvice);
}

Sheet& addSheet(View& pane, double pages) {
    return *pane.add<Sheet>(pane.frame().size(), pages);
}

}  // namespace

NVCFGFloatingMacroProperty::NVCFGFloatingMacroProperty(NVCFGFloatingMacroItem& key, const KeyNaming& naming)
    : EditorFrame(fmt::format("{}{}键属性设置", naming.displayName(key.key_id), key.number())),
      selfKey_(std::static_pointer_cast<NVCFGFloatingMacroItem>(key.shared_from_this())),
      viewMacroTime_(*add<MacroTimingSheet>(kTopBarHeight, key.propertyKey)),
      lists_{addPane(typePane(kPanesTop)), addPane(subTypePane(kPanesTop)), listRows(naming.peripheralMode),
             [this](TypeLists::Choice choice) { updateUI(choice); }},
      rightBar_(addPane({.left = 2 * kListWidth, .top = kPanesTop})),
      viewCommonTitleDesc_(addSheet(rightBar_, 1)),
      viewMobaJSLink_(addSheet(rightBar_, StickLinkForm::kPages)),
      viewSlide_(addSheet(rightBar_, SwipeForm::kPages)) {
    viewCommonTitleDesc_.addIntroduction(clickHelp(naming.peripheralMode));
    initAllData();
}

void NVCFGFloatingMacroProperty::initAllData() {
    using enum MacroActionType;
    const NVCFGSubPropertyMacro& action = selfKey_->propertyKey;
    if (action.type == Swipe) {
        swipe_.load(action.angle, action.range);
        lists_.choose({kSwipe, swipeDirectionOf(action.angle).value_or(0)});
    } else if (action.type == LeftStickLink || action.type == RightStickLink) {
        const LinkedStick stick = action.type == LeftStickLink ? LinkedStick::Left : LinkedStick::Right;
        stickLink_.load(stick, action.radius, action.js_link);
        lists_.choose({kStickLink, static_cast<int>(stick)});
    } else {
        lists_.choose({kClick, 0});
    }
}

void NVCFGFloatingMacroProperty::updateUI(TypeLists::Choice choice) {
    Sheet* sheet = &viewCommonTitleDesc_;
    if (choice.mainType == kStickLink) {
        stickLink_.select(static_cast<LinkedStick>(choice.subType));
        sheet = &viewMobaJSLink_;
    } else if (choice.mainType == kSwipe) {
        swipe_.select(choice.subType);
        sheet = &viewSlide_;
    }
    sheet->showAlone();
    sheet->scrollToTop();
}

/// The fields that the chosen type does not use stay as they are.
void NVCFGFloatingMacroProperty::saveData() {
    using enum MacroActionType;
    NVCFGSubPropertyMacro& action = selfKey_->propertyKey;
    viewMacroTime_.save(action);

    const auto [mainType, subType] = *lists_.choice();
    if (mainType == kStickLink) {
        action.type = static_cast<LinkedStick>(subType) == LinkedStick::Left ? LeftStickLink : RightStickLink;
        action.radius = stickLink_.radius();
        action.js_link = stickLink_.jsLink();
    } else if (mainType == kSwipe) {
        action.type = Swipe;
        action.angle = swipe_.angle();
        action.range = swipe_.range();
    } else {
        action.type = Tap;
    }
}

void NVCFGFloatingMacroProperty::onCancel() {
    notify(&NVCFGFloatingMacroPropertyDelegate::onFMPClose);
}

void NVCFGFloatingMacroProperty::onConfirm() {
    saveData();
    notify(&NVCFGFloatingMacroPropertyDelegate::onFMPFinish, *selfKey_);
}

}  // namespace nv
