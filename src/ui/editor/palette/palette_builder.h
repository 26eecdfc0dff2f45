#pragma once

#include <vector>

#include "ui/editor/palette/palette_pages.h"
#include "ui/widgets/key_icon.h"

namespace nv {

/// How often one key can be on the screen.
inline constexpr int kCopiesPerKey = 3;

/// The side panel on the screen, which the slots are measured from.
Rect sidePanelFrame();
Rect paletteFrame(const PaletteSlot& slot);

/// Adds a page's icons to the editor itself, so that they can be dragged anywhere, and returns them in the order in
/// which they were made. The last copy of a key lies on top.
std::vector<NVCFGFloatingItem*> createPageViews(View& editor, const PalettePage& page, const KeyNaming& controller);

}  // namespace nv
