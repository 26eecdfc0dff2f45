#pragma once

#include <optional>

#include "ui/editor/icon_gestures.h"
#include "ui/editor/property_editors.h"
#include "ui/editor/save_dialogs.h"
#include "ui/editor/tutorial_hooks.h"
#include "ui/panels/settings/function_settings_panel.h"

namespace nv {

/// The delegate removes the editor on each of the first four.
class NVCFGFloatingSettingDelegate : public virtual Tracked {
public:
    virtual void onSettionBtnApply(NVCFGEntity entity) = 0;
    /// The entity bears the title that the player typed.
    virtual void onSettionBtnSaveAs(NVCFGEntity entity) = 0;
    virtual void onSettionBtnImport(NVCFGEntity entity) = 0;
    virtual void onSettionBtnCancel() = 0;

    /// Asks for the sync page, under which the editor stays open.
    virtual void onSettionBtnYunSync() {}
};

/// The mapping editor: the game dimmed, a palette of the controller's keys, and the configuration as icons that the
/// player drags about. It edits a copy and stores nothing; the result goes to the delegate.
///
/// It is laid out for the controller and the screen that it finds when it is made.
class NVCFGFloatingSetting final : public OverlayPanel,
                                   public Delegating<NVCFGFloatingSettingDelegate>,
                                   public NVCFGFloatingFunctionSettingDelegate {
public:
    /// What the player is in the middle of, besides the icons.
    struct Progress {
        EditorTutorial::Progress tutorial;
        std::optional<PropertyEditors::MacroEdit> macro{};
    };

    /// Null starts with an empty screen. An editor that replaces another is given that one's progress.
    explicit NVCFGFloatingSetting(const NVCFGEntity* configuration, const std::optional<Progress>& resumed = {});

    /// The configuration as it stands on the screen, under the working configuration's title.
    NVCFGEntity doApply() const;

    Progress progress() const { return {tutorial_.progress(), properties_.macroEdit()}; }

    /// Refreshes the import panel, if it is open.
    void updateNVCList() { dialogs_.updateNVCList(); }

    bool wantsWindowToBecomeKey() const override { return dialogs_.takeKeyboard(); }

private:
    SidePanel::Actions panelActions();
    SaveDialogs::Outcomes dialogOutcomes();
    void registItemTouchEvent(NVCFGFloatingItem& icon);
    void onTopViewClickEvent();
    void resumeMacroEdit(const PropertyEditors::MacroEdit& edit);

    void onBtnApply() { notify(&NVCFGFloatingSettingDelegate::onSettionBtnApply, doApply()); }
    void onBtnAbandon() { notify(&NVCFGFloatingSettingDelegate::onSettionBtnCancel); }

    void onBtnFunctionSetting();
    void onFunctionSettingClose() override { panels_.close<NVCFGFloatingFunctionSetting>(); }
    void onFunctionSettingFinish(NVCFGPropertyMouse mouse, EdgeReset edgeMode) override;

    const KeyNaming controller_ = KeyNaming::current();
    /// The parts of the configuration that have no icon.
    std::optional<NVCFGPropertyMouse> propertyMouse_;
    EdgeReset edgeMode_ = EdgeReset::Off;

    // Their views lie above one another in this order.
    SidePanel& panelView_;
    IconDrag drag_{*this};
    IconBoard board_;
    TipLine& tips_;
    PanelControls controls_;

    IconGestures gestures_{*this, controller_.peripheralMode, drag_, board_, tips_, controls_};
    ChildPanels panels_{*this};
    SaveDialogs dialogs_{panels_, dialogOutcomes()};
    PropertyEditors properties_{controller_.peripheralMode, panels_, board_, controls_};

    TutorialHooks tutorialHooks_{panelView_, board_, controls_, gestures_, properties_, [this] { onBtnApply(); }};
    EditorTutorial tutorial_{*this, tutorialHooks_, controller_.peripheralMode};
};

}  // namespace nv
