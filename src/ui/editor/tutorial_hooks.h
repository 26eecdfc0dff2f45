#pragma once

#include <memory>

#include "ui/editor/icon_gestures.h"
#include "ui/editor/property_editors.h"
#include "ui/tutorial/editor_tutorial.h"

namespace nv {

/// The editor as the tutorial sees it. The demonstrations run the editor's own code on an icon that is on no screen
/// and in no list.
class TutorialHooks final : public TutoredEditor {
public:
    TutorialHooks(SidePanel& panel, IconBoard& board, PanelControls& controls, IconGestures& gestures,
                  PropertyEditors& properties, Action apply);

private:
    Point demoKeyCenter() const override { return board_.demoKeyCenter(); }
    Point trashCenter() const override { return controls_.trashCenter(); }
    Rect applyButtonFrame() const override { return panel_.applyButtonFrame(); }

    void showDemoDrag() override { gestures_.checkItemTouchMove(*demoIcon_, /*hasTravelled=*/true); }
    void endDemoDrag() override { controls_.endDrag(); }
    void openDemoProperties() override { properties_.showFramePropertyKey(*demoIcon_); }
    void closeDemoProperties() override { properties_.onFKPClose(*demoIcon_); }
    void onBtnApply() override { apply_(); }

    SidePanel& panel_;
    IconBoard& board_;
    PanelControls& controls_;
    IconGestures& gestures_;
    PropertyEditors& properties_;
    Action apply_;
    std::shared_ptr<NVCFGFloatingItem> demoIcon_;
};

}  // namespace nv
