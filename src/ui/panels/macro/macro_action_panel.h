#pragma once

#include <memory>

#include "ui/forms/editor_frame.h"
#include "ui/forms/key_naming.h"
#include "ui/forms/stick_link_form.h"
#include "ui/forms/swipe_form.h"
#include "ui/forms/type_list.h"
#include "ui/panels/macro/macro_marker.h"
#include "ui/panels/macro/macro_timing_sheet.h"

namespace nv {

/// The delegate removes the panel on either report.
class NVCFGFloatingMacroPropertyDelegate : public virtual Tracked {
public:
    /// The marker's action is as it was.
    virtual void onFMPClose() = 0;
    /// The marker's action has been written.
    virtual void onFMPFinish(NVCFGFloatingMacroItem& key) = 0;
};

/// The full-screen editor of one macro action: its timing, whether it is a tap, a stick link or a swipe, and the values
/// of that type.
class NVCFGFloatingMacroProperty : public EditorFrame, public Delegating<NVCFGFloatingMacroPropertyDelegate> {
public:
    /// The marker must be owned by a shared_ptr, as every subview is; the panel keeps it alive.
    NVCFGFloatingMacroProperty(NVCFGFloatingMacroItem& key, const KeyNaming& naming);

private:
    void initAllData();
    void updateUI(TypeLists::Choice choice);
    void saveData();

    void onCancel() override;
    void onConfirm() override;

    std::shared_ptr<NVCFGFloatingMacroItem> selfKey_;
    MacroTimingSheet& viewMacroTime_;
    TypeLists lists_;

    View& rightBar_;
    Sheet& viewCommonTitleDesc_;
    Sheet& viewMobaJSLink_;
    Sheet& viewSlide_;
    StickLinkForm stickLink_{viewMobaJSLink_};
    SwipeForm swipe_{viewSlide_, SwipeForm::Rows::Range};
};

}  // namespace nv
