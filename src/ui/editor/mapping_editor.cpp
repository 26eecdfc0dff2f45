#include "ui/editor/mapping_editor.h"

#include "config/preferences.h"
#include "net/stats/usage_reports.h"

namespace nv {
namespace {

constexpr Color kDimming = Color::black(0.6);

}  // namespace

NVCFGFloatingSetting::NVCFGFloatingSetting(const NVCFGEntity* configuration, const std::optional<Progress>& resumed)
    : panelView_(*add<SidePanel>(controller_, panelActions())),
      board_(*this, controller_, [this](NVCFGFloatingItem& icon) { registItemTouchEvent(icon); }),
      tips_(*add<TipLine>([this] { tutorial_.onBtnTopTipsHelp(); })),
      controls_(*this, controller_.peripheralMode, panelView_, board_, tips_, [this] { onBtnFunctionSetting(); }) {
    preferences().setIsTouchConfig(false);
    setBackgroundColor(kDimming);
    onTap([this] { onTopViewClickEvent(); });
    if (configuration) {
        propertyMouse_ = configuration->mouseSetting;
        edgeMode_ = configuration->screen_edge_reset;
        board_.initAllData(*configuration);
    }
    tutorial_.start(resumed ? std::optional(resumed->tutorial) : std::nullopt);
    if (resumed && resumed->macro) {
        resumeMacroEdit(*resumed->macro);
    }
}

void NVCFGFloatingSetting::resumeMacroEdit(const PropertyEditors::MacroEdit& edit) {
    if (NVCFGFloatingItem* icon = board_.findMacroKey(edit.macro)) {
        gestures_.select(*icon);
        properties_.onMacroSetting(*icon).setActions(edit.actions);
    }
}

SidePanel::Actions NVCFGFloatingSetting::panelActions() {
    return {
        .apply = [this] { onBtnApply(); },
        .abandon = [this] { onBtnAbandon(); },
        .import = [this] { dialogs_.startImport(); },
        .saveAs = [this] { dialogs_.onBtnSaveAs(); },
        .pageChanged = [this] { board_.showPage(panelView_.page()); },
    };
}

SaveDialogs::Outcomes NVCFGFloatingSetting::dialogOutcomes() {
    using Delegate = NVCFGFloatingSettingDelegate;
    return {
        .saveAs =
            [this](const std::string& name) {
                NVCFGEntity entity = doApply();
                entity.title = name;
                notify(&Delegate::onSettionBtnSaveAs, std::move(entity));
            },
        .import = [this](const NVCFGEntity& entity) { notify(&Delegate::onSettionBtnImport, entity); },
        .openSyncPage = [this] { notify(&Delegate::onSettionBtnYunSync); },
    };
}

void NVCFGFloatingSetting::registItemTouchEvent(NVCFGFloatingItem& icon) {
    icon.onPan([this, &icon](const Pan& pan) {
        // A finger that was down already must not lift its icon over a child panel.
        if (pan.state != PanState::Began || !panels_.isAnyOpen()) {
            gestures_.onMoveEvent(icon, pan);
        }
    });
    icon.onTap([this, &icon] {
        if (gestures_.onItemClickEvent(icon)) {
            properties_.showFramePropertyKey(icon);
        }
    });
}

void NVCFGFloatingSetting::onTopViewClickEvent() {
    // A tap that a child panel does not want climbs up to here.
    if (!panels_.isAnyOpen()) {
        gestures_.resetLastItem();
    }
}

void NVCFGFloatingSetting::onBtnFunctionSetting() {
    postImportEvent("sum_c");
    panels_.open<NVCFGFloatingFunctionSetting>(this, propertyMouse_, edgeMode_);
}

void NVCFGFloatingSetting::onFunctionSettingFinish(NVCFGPropertyMouse mouse, EdgeReset edgeMode) {
    propertyMouse_ = std::move(mouse);
    edgeMode_ = edgeMode;
    onFunctionSettingClose();
}

NVCFGEntity NVCFGFloatingSetting::doApply() const {
    NVCFGEntity entity = board_.placedRecords();
    entity.mouseSetting = propertyMouse_;
    entity.screen_edge_reset = edgeMode_;
    if (const NVCFGEntity* working = preferences().library().getCurrentNVC()) {
        entity.title = working->title;
        entity.desc = working->desc;
    }
    return entity;
}

}  // namespace nv
