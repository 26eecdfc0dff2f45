#include "ui/editor/icon_board.h"

#include <algorithm>
#include <utility>

#include "ui/editor/icon_records.h"
#include "ui/editor/palette/palette_builder.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

using Icon = IconBoard::Icon;

constexpr Size kLoadedExtraSize{66, 66};

bool isPlaced(const Icon& icon) {
    return icon.state == Icon::State::Placed;
}

void place(Icon& icon, Rect frame) {
    icon.setFrame(frame);
    icon.state = Icon::State::Placed;
    icon.setHidden(false);
    icon.sendToBack();
}

void place(Icon& icon, Point center) {
    place(icon, Rect::around(center, icon.frame().size()));
}

}  // namespace

IconBoard::IconBoard(View& editor, const KeyNaming& controller, std::function<void(Icon&)> registItemTouchEvent)
    : editor_(editor), controller_(controller), registItemTouchEvent_(std::move(registItemTouchEvent)) {
    const std::span<const PalettePage> pages = palettePagesFor(controller);
    for (std::size_t page = 0; page < pages.size(); ++page) {
        for (Icon* icon : createPageViews(editor, pages[page], controller)) {
            entries_.push_back({icon, page});
            registItemTouchEvent_(*icon);
        }
    }
    updateVisibility();
}

void IconBoard::initAllData(const NVCFGEntity& configuration) {
    for (const NVCFGPropertyKey& key : configuration.keyList) {
        if (Icon* icon = placeLoadedKey(key.key_id, screenPosition({key.x, key.y}))) {
            icon->propertyKey = key;
        }
    }
    for (const NVCFGPropertyJS& stick : configuration.jsList) {
        if (Icon* icon = findFreeIcon(stick.key_id)) {
            place(*icon, screenPosition({stick.x, stick.y}));
            icon->key_type = Icon::Record::Stick;
            icon->propertyJS = stick;
        }
    }
    for (const NVCFGPropertyMacro& macro : configuration.macroList) {
        const std::optional<Point> center = macroCenter(macro);
        if (Icon* icon = center ? placeLoadedKey(macro.key_id, *center) : nullptr) {
            icon->key_type = Icon::Record::Macro;
            icon->propertyMacro = macro;
            icon->setBeMacro();
        }
    }
}

Icon* IconBoard::placeLoadedKey(int keyId, Point center) {
    Icon* icon = findFreeIcon(keyId);
    if (!icon && controller_.peripheralMode == ControllerKind::KeyboardMouse) {
        icon = &addExtraIcon(keyId, Rect::around(center, Scale::editor()(kLoadedExtraSize)));
    }
    if (icon) {
        place(*icon, center);
    }
    return icon;
}

NVCFGEntity IconBoard::placedRecords() const {
    // The editor's size and not the screen's, which may just have changed under the icons.
    const Size size = editor_.frame().size();
    NVCFGEntity entity;
    for (const auto& [icon, page] : entries_) {
        if (isPlaced(*icon)) {
            const Point position{icon->center().x / size.width, icon->center().y / size.height};
            appendProperty(entity, *icon, controller_.peripheralMode, position);
        }
    }
    return entity;
}

Icon* IconBoard::createAddExtraKBItem(int keyId, Rect frame) {
    const auto isPlacedCopy = [keyId](const Icon* icon) { return icon->key_id == keyId && isPlaced(*icon); };
    if (std::ranges::count_if(entries_, isPlacedCopy, &Entry::icon) >= kCopiesPerKey) {
        return nullptr;
    }
    Icon* icon = findFreeIcon(keyId);
    if (!icon) {
        icon = &addExtraIcon(keyId, frame);
    }
    place(*icon, frame);
    return icon;
}

Icon* IconBoard::findFreeIcon(int keyId) const {
    const auto isFreeCopy = [keyId](const Icon* icon) { return icon->key_id == keyId && !isPlaced(*icon); };
    const auto found = std::ranges::find_if(entries_, isFreeCopy, &Entry::icon);
    return found == entries_.end() ? nullptr : found->icon;
}

Icon& IconBoard::addExtraIcon(int keyId, Rect frame) {
    Icon* icon = editor_.add<Icon>(frame, keyId, controller_.picture(keyId));
    icon->extra_item = true;
    entries_.push_back({icon, 0});
    registItemTouchEvent_(*icon);
    return *icon;
}

void IconBoard::recoveryItem(Icon& icon) {
    if (icon.extra_item) {
        std::erase_if(entries_, [&icon](const Entry& entry) { return entry.icon == &icon; });
        icon.removeFromSuperview();
        return;
    }
    icon.propertyKey.reset();
    icon.propertyJS.reset();
    icon.propertyMacro.reset();
    icon.key_type = Icon::Record::Key;
    icon.state = Icon::State::InPalette;
    icon.setFrame(icon.originRect);
    icon.setScale(1);
    icon.bringToFront();
    updateVisibility();
}

void IconBoard::showPage(std::optional<std::size_t> page) {
    shownPage_ = page;
    updateVisibility();
}

void IconBoard::hideAll() {
    for (const Entry& entry : entries_) {
        entry.icon->setHidden(true);
    }
}

void IconBoard::updateVisibility() {
    for (const auto& [icon, page] : entries_) {
        icon->setHidden(!isPlaced(*icon) && page != shownPage_);
    }
}

Icon* IconBoard::findMacroKey(const NVCFGPropertyMacro& macro) const {
    const auto holdsMacro = [&macro](const Icon* icon) { return icon->propertyMacro == macro; };
    const auto found = std::ranges::find_if(entries_, holdsMacro, &Entry::icon);
    return found == entries_.end() ? nullptr : found->icon;
}

int IconBoard::getMacroActionCount(const Icon& icon) const {
    std::size_t actions = 0;
    for (const Entry& entry : entries_) {
        if (const NVCFGPropertyMacro* macro = macroOf(*entry.icon); macro && entry.icon != &icon) {
            actions += macro->macro_keys.size();
        }
    }
    return static_cast<int>(actions);
}

Point IconBoard::demoKeyCenter() const {
    const bool isKeyboard = controller_.peripheralMode == ControllerKind::KeyboardMouse;
    const int demoKey = isKeyboard ? int{keyboard::kMouseLeft} : int{gamepad::kA};
    const auto isDemoKey = [demoKey](const Icon* icon) { return icon->key_id == demoKey; };
    // Every palette has the key, and its last copy is the last to leave the slot.
    return std::ranges::find_if(entries_.rbegin(), entries_.rend(), isDemoKey, &Entry::icon)->icon->center();
}

}  // namespace nv
