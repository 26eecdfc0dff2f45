#include "ui/editor/tutorial_hooks.h"

#include <utility>

#include "config/key_ids.h"

namespace nv {
namespace {

/// On the side panel and well clear of the trash, which so never opens for it.
constexpr Rect kDemoIconSlot{236, 93, 68, 68};

std::shared_ptr<NVCFGFloatingItem> makeDemoIcon(const SidePanel& panel) {
    const Rect frame = Scale::editor()(kDemoIconSlot).translated(panel.frame().origin());
    return std::make_shared<NVCFGFloatingItem>(frame, gamepad::kA, KeyNaming().picture(gamepad::kA));
}

}  // namespace

TutorialHooks::TutorialHooks(SidePanel& panel, IconBoard& board, PanelControls& controls, IconGestures& gestures,
                             PropertyEditors& properties, Action apply)
    : panel_(panel),
      board_(board),
      controls_(controls),
      gestures_(gestures),
      properties_(properties),
      apply_(std::move(apply)),
      demoIcon_(makeDemoIcon(panel)) {}

}  // namespace nv
