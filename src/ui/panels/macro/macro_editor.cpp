#include "ui/panels/macro/macro_editor.h"

#include <utility>

#include "platform/core/log.h"
#include "ui/forms/macro_actions.h"

namespace nv {
namespace {

constexpr int kMacroActionsPerKey = 30;
constexpr double kSelectedScale = 2;

}  // namespace

NVCFGFloatingMacroSetting::NVCFGFloatingMacroSetting(NVCFGFloatingItem& key, int curSize)
    : selfKey_(std::static_pointer_cast<NVCFGFloatingItem>(key.shared_from_this())), curSize_(curSize) {
    onTap([this] { onTopViewClickEvent(); });
    initAllData();
}

MacroControlPanel::Actions NVCFGFloatingMacroSetting::panelActions() {
    return {
        .remove = [this] { deleteMacroItem(); },
        .add = [this] { AddMacroItem(); },
        .finish = [this] { onFinish(); },
        .cancel = [this] { notify(&NVCFGFloatingMacroSettingDelegate::onMacroSettionCancel); },
    };
}

void NVCFGFloatingMacroSetting::initAllData() {
    controls_.setActionCount(0);
    if (selfKey_->propertyMacro) {
        setActions(selfKey_->propertyMacro->macro_keys);
    } else {
        AddMacroItem();
    }
}

void NVCFGFloatingMacroSetting::setActions(const std::vector<NVCFGSubPropertyMacro>& actions) {
    for (Marker* marker : std::exchange(macroItemList_, {})) {
        marker->removeFromSuperview();
    }
    for (const NVCFGSubPropertyMacro& action : actions) {
        addMarker(action);
    }
}

std::vector<NVCFGSubPropertyMacro> NVCFGFloatingMacroSetting::actions() const {
    std::vector<NVCFGSubPropertyMacro> actions;
    for (const Marker* marker : macroItemList_) {
        actions.push_back(marker->placedAction());
    }
    return actions;
}

void NVCFGFloatingMacroSetting::saveData() const {
    makeMacroKey(*selfKey_).macro_keys = actions();
}

void NVCFGFloatingMacroSetting::onFinish() {
    saveData();
    notify(&NVCFGFloatingMacroSettingDelegate::onMacroSettionDone, *selfKey_);
}

void NVCFGFloatingMacroSetting::AddMacroItem() {
    if (actionCount() >= kMacroActionsPerKey) {
        showToast("单个按键宏动作最多设置30个");
    } else if (actionCount() + curSize_ >= kMacroActionsInAll) {
        showToast(kTooManyMacroActions);
    } else {
        addMarker(newMacroAction(actionCount()));
    }
}

void NVCFGFloatingMacroSetting::showToast(std::string text) {
    lableMsg_.showToast(std::move(text));
    // On a short screen the third row of markers reaches down into the toast, and their numbers must stay readable.
    lableMsg_.sendToBack();
}

void NVCFGFloatingMacroSetting::deleteMacroItem() {
    if (actionCount() > 1) {
        macroItemList_.back()->removeFromSuperview();
        macroItemList_.pop_back();
        controls_.setActionCount(actionCount());
    }
}

void NVCFGFloatingMacroSetting::addMarker(const NVCFGSubPropertyMacro& action) {
    const int keyId = selfKey_->key_id;
    auto* marker = add<Marker>(actionCount(), keyId, naming_.picture(keyId), action);
    marker->onPan([this, marker](const Pan& pan) { onMoveEvent(*marker, pan); });
    marker->onTap([this, marker] { onItemClickEvent(*marker); });
    macroItemList_.push_back(marker);
    controls_.setActionCount(actionCount());
}

void NVCFGFloatingMacroSetting::onItemClickEvent(Marker& marker) {
    if (lastMoveItem_.get() == &marker) {
        showFramePropertyKey(marker);
    } else {
        select(marker);
    }
}

void NVCFGFloatingMacroSetting::onMoveEvent(Marker& marker, const Pan& pan) {
    // A finger that was down already must not lift its marker over the action panel.
    if (winMacroProperty_ && pan.state == PanState::Began) {
        return;
    }
    switch (drag_.follow(marker, pan)) {
        case IconDrag::Step::Began:
            select(marker);
            break;
        case IconDrag::Step::Moved:
            if (drag_.hasTravelled()) {
                controls_.setGivingWay(true);
            }
            break;
        case IconDrag::Step::Dropped:
            controls_.setGivingWay(false);
            break;
        case IconDrag::Step::Ignored:
            break;
    }
}

void NVCFGFloatingMacroSetting::onTopViewClickEvent() {
    // A tap that the action panel does not want climbs up to here.
    if (!winMacroProperty_) {
        resetLastItem();
        platform::log("on topview click");
    }
}

void NVCFGFloatingMacroSetting::select(Marker& marker) {
    resetLastItem();
    marker.setScale(kSelectedScale);
    lastMoveItem_ = &marker;
}

void NVCFGFloatingMacroSetting::resetLastItem() {
    if (Marker* marker = std::exchange(lastMoveItem_, {}).get()) {
        marker->setScale(1);
    }
}

void NVCFGFloatingMacroSetting::showFramePropertyKey(Marker& marker) {
    dismiss(winMacroProperty_);
    winMacroProperty_ = present<NVCFGFloatingMacroProperty>(*this, this, marker, naming_);
    // Its bright buttons would shine through the action panel's timing rows.
    controls_.setGivingWay(true);
}

void NVCFGFloatingMacroSetting::onFMPClose() {
    dismiss(winMacroProperty_);
    controls_.setGivingWay(false);
}

}  // namespace nv
