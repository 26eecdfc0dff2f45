#pragma once

#include <memory>
#include <string>
#include <vector>

#include "ui/forms/toast_label.h"
#include "ui/panels/macro/macro_action_panel.h"
#include "ui/panels/macro/macro_control_panel.h"
#include "ui/widgets/icon_drag.h"
#include "ui/widgets/key_icon.h"

namespace nv {

/// The delegate removes the macro editor on either report.
class NVCFGFloatingMacroSettingDelegate : public virtual Tracked {
public:
    /// The icon's macro holds the edited actions.
    virtual void onMacroSettionDone(NVCFGFloatingItem& key) = 0;
    /// The icon is as it was.
    virtual void onMacroSettionCancel() = 0;
};

/// The macro editor: one key's actions as numbered markers over the game, which the player adds, removes, drags about
/// and opens. The markers hold copies, so nothing reaches the key before "完成".
class NVCFGFloatingMacroSetting : public OverlayPanel,
                                  public Delegating<NVCFGFloatingMacroSettingDelegate>,
                                  public NVCFGFloatingMacroPropertyDelegate {
public:
    /// The icon must be owned by a shared_ptr, as every subview is; the editor keeps it alive. `curSize` is how many
    /// macro actions the configuration's other keys hold.
    NVCFGFloatingMacroSetting(NVCFGFloatingItem& key, int curSize);

    /// The actions as the markers stand, which the key does not have yet.
    std::vector<NVCFGSubPropertyMacro> actions() const;
    void setActions(const std::vector<NVCFGSubPropertyMacro>& actions);

private:
    using Marker = NVCFGFloatingMacroItem;

    MacroControlPanel::Actions panelActions();
    void initAllData();
    void saveData() const;
    void onFinish();

    int actionCount() const { return static_cast<int>(macroItemList_.size()); }
    void AddMacroItem();
    void showToast(std::string text);
    void deleteMacroItem();
    void addMarker(const NVCFGSubPropertyMacro& action);

    void onItemClickEvent(Marker& marker);
    void onMoveEvent(Marker& marker, const Pan& pan);
    void onTopViewClickEvent();
    void select(Marker& marker);
    void resetLastItem();

    void showFramePropertyKey(Marker& marker);
    void onFMPClose() override;
    void onFMPFinish(Marker& /*key*/) override { onFMPClose(); }

    const KeyNaming naming_ = KeyNaming::current();
    std::shared_ptr<NVCFGFloatingItem> selfKey_;
    int curSize_;

    // Their views lie above one another in this order.
    MacroControlPanel controls_{*this, panelActions()};
    ToastLabel& lableMsg_ = *add<ToastLabel>();
    IconDrag drag_{*this};
    /// In the order of the actions. Only the last one is ever removed, so the numbers have no gaps.
    std::vector<Marker*> macroItemList_;
    Weak<NVCFGFloatingMacroProperty> winMacroProperty_;

    /// The selected marker, which is enlarged.
    Weak<Marker> lastMoveItem_;
};

}  // namespace nv
