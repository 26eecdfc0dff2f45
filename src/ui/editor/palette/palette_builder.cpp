#include "ui/editor/palette/palette_builder.h"

#include "config/key_catalogue.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr Size kPanelSize{889, 532};
constexpr double kPanelTop = 149;

void checkKeyEnable(NVCFGFloatingItem& icon, std::string_view gamepadName) {
    icon.enable = NVCFGCenter::isKeyEnbleByGampad(icon.key_id, gamepadName);
    icon.updateImage(NVCFGCenter::getDefResNameByKey(icon.key_id, icon.enable));
}

}  // namespace

Rect sidePanelFrame() {
    const Scale u = Scale::editor();
    return Rect::at({(longSide() - u(kPanelSize.width)) / 2, u(kPanelTop)}, u(kPanelSize));
}

Rect paletteFrame(const PaletteSlot& slot) {
    const double side = NVCFGFloatingItem::baseSide(slot.keyId);
    return Scale::editor()(slot.dx, slot.dy, side, side).translated(sidePanelFrame().origin());
}

std::vector<NVCFGFloatingItem*> createPageViews(View& editor, const PalettePage& page, const KeyNaming& controller) {
    std::vector<NVCFGFloatingItem*> icons;
    const auto addIcons = [&](std::span<const PaletteSlot> slots) {
        for (const PaletteSlot& slot : slots) {
            auto* icon = editor.add<NVCFGFloatingItem>(paletteFrame(slot), slot.keyId, controller.picture(slot.keyId));
            if (page.marksMissingKeys) {
                checkKeyEnable(*icon, controller.peripheralName);
            }
            icons.push_back(icon);
        }
    };
    addIcons(page.single);
    for (int pass = 0; pass < kCopiesPerKey; ++pass) {
        addIcons(page.stacked);
    }
    addIcons(page.trailing);
    return icons;
}

}  // namespace nv
