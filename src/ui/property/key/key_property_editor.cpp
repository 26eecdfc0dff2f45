#include "ui/property/key/key_property_editor.h"

#include "host/host_game.h"
#include "ui/forms/macro_actions.h"
#include "ui/property/key/display_toggle.h"
#include "ui/property/key/fps_sheets.h"
#include "ui/property/key/macro_sheet.h"
#include "ui/property/key/moba_sheets.h"
#include "ui/property/key/touch_sheets.h"

namespace nv {

NVCFGFloatingKeyProperty::NVCFGFloatingKeyProperty(NVCFGFloatingItem& key)
    : IconEditor(key, KeyNaming::current(), "键属性设置"), displayToggle_(topBar().add<DisplayToggle>()) {
    const bool fairPlay = HostGame::isTencentHubghd();
    const Action onForbiddenTap = fairPlay ? Action([this] { help().showFairPlayNotice(); }) : Action();

    View& leftTypeBar = addPane(typePane());
    View& leftSubTypeBar = addPane(subTypePane());
    lists_.emplace(leftTypeBar, leftSubTypeBar, types_.listRows(onForbiddenTap),
                   [this](TypeLists::Choice choice) { updateUI(types_[choice]); });
    createSheets(addPane({.left = 2 * kListWidth}), fairPlay);
    initAllData();
}

void NVCFGFloatingKeyProperty::createSheets(View& pane, bool fairPlay) {
    const Size size = pane.frame().size();
    macroSheet_ = pane.add<MacroSheet>(size, naming(), keyCapture(), [this] { onEditMacro(); });
    sheets_ = {
        {KeySheetKind::Description, pane.add<DescriptionSheet>(size)},
        {KeySheetKind::ContinuousClick, pane.add<ContinuousClickSheet>(size)},
        {KeySheetKind::PressClick, pane.add<PressClickSheet>(size)},
        {KeySheetKind::MotionView, pane.add<MotionViewSheet>(size)},
        {KeySheetKind::RightStickView, pane.add<RightStickViewSheet>(size)},
        {KeySheetKind::MotionShoot, pane.add<MotionShootSheet>(size, help(), fairPlay)},
        {KeySheetKind::StickLink, pane.add<StickLinkSheet>(size)},
        {KeySheetKind::MapView, pane.add<MapViewSheet>(size)},
        {KeySheetKind::Swipe, pane.add<SwipeSheet>(size)},
        {KeySheetKind::Macro, macroSheet_},
    };
}

void NVCFGFloatingKeyProperty::initAllData() {
    std::optional<TypeLists::Choice> choice;
    if (const auto& macro = selfKey().propertyMacro; macro && !selfKey().propertyKey) {
        displayToggle_->setHidden(true);
        macroSheet_->loadMacro(*macro);
        choice = types_.find(*macro);
    } else {
        const NVCFGPropertyKey key = selfKey().propertyKey.value_or(NVCFGPropertyKey{});
        displayToggle_->updateTopBtnDisplay(key.show == 1);
        choice = types_.find(key);
        if (choice) {
            sheets_.at(types_[*choice].sheet)->load(key);
        }
    }
    if (choice) {
        lists_->choose(*choice);
    }
}

void NVCFGFloatingKeyProperty::updateUI(const KeyTypeEntry& entry) {
    KeySheet& sheet = *sheets_.at(entry.sheet);
    sheet.select(entry);
    sheet.showAlone();
    // The three triggers share one long help text, in which the reader keeps their place.
    if (!entry.isMacro()) {
        sheet.scrollToTop();
    }

    const bool hasActions = selfKey().propertyMacro && !selfKey().propertyMacro->macro_keys.empty();
    confirmButton().setEnabled(!entry.isMacro() || hasActions);
    displayToggle_->setHidden(entry.isMacro());
}

void NVCFGFloatingKeyProperty::onCancel() {
    notify(&NVCFGFloatingKeyPropertyDelegate::onFKPClose, selfKey());
}

void NVCFGFloatingKeyProperty::onConfirm() {
    saveData();
    notify(&NVCFGFloatingKeyPropertyDelegate::onFKPFinish, selfKey());
}

void NVCFGFloatingKeyProperty::onEditMacro() {
    if (curSize_ >= kMacroActionsInAll) {
        showToast(kTooManyMacroActions);
        return;
    }
    saveData();
    notify(&NVCFGFloatingKeyPropertyDelegate::onFKPMacro, selfKey());
}

const KeyTypeEntry* NVCFGFloatingKeyProperty::selectedEntry() const {
    return lists_->choice() ? &types_[*lists_->choice()] : nullptr;
}

void NVCFGFloatingKeyProperty::saveData() {
    const KeyTypeEntry* entry = selectedEntry();
    if (entry && entry->isMacro()) {
        saveMacro(*entry);
    } else if (entry || selfKey().propertyKey) {
        saveKey(entry);
    }
}

void NVCFGFloatingKeyProperty::saveKey(const KeyTypeEntry* entry) {
    NVCFGPropertyKey& key = placeRecord(selfKey().propertyKey);
    key.show = displayToggle_->isKeyShown() ? 1 : 0;

    if (entry) {
        key.type = entry->type;
        if (key.type == KeyType::Click) {
            key.sub_type = entry->variant;
        }
        sheets_.at(entry->sheet)->save(key);
    }

    selfKey().key_type = NVCFGFloatingItem::Record::Key;
    selfKey().propertyMacro.reset();
}

void NVCFGFloatingKeyProperty::saveMacro(const KeyTypeEntry& entry) {
    NVCFGPropertyMacro& macro = makeMacroKey(selfKey());
    macro.type = static_cast<MacroTrigger>(entry.variant);
    macroSheet_->saveStopKey(macro);
}

}  // namespace nv
