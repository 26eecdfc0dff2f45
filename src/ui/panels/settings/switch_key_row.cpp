#include "ui/panels/settings/switch_key_row.h"

#include <utility>

#include "ui/forms/form_controls.h"

namespace nv {
namespace {

constexpr Size kRowSize{870, 136};
constexpr Rect kTitle{80, 0, 790, 37};
constexpr Point kFirstSlot{78, 68};
constexpr Point kSlotPitch{140, 0};
constexpr Point kAddButton{635, 75};

/// Whether the key clicks or moves the cursor, and so cannot also switch it.
bool worksTheCursor(int keyId, ControllerKind kind) {
    return kind == ControllerKind::KeyboardMouse ? keyId == keyboard::kMouseLeft || keyId == keyboard::kMouseView
                                                 : keyId == gamepad::kRT;
}

}  // namespace

SwitchKeyRow::SwitchKeyRow(double top, std::string title, const std::vector<NVCFGSubPropertyKey>& keys,
                           KeyNaming naming, KeyCapture& capture)
    : View(Scale::editor()(Rect::at({0, top}, kRowSize))), naming_(std::move(naming)) {
    addHeading(*this, kTitle, std::move(title));
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        slots_[slot] =
            add<RemovableKey>(kFirstSlot + kSlotPitch * static_cast<double>(slot), [this, slot] { removeKey(slot); });
    }
    addButton_ = addAddKeyButton(*this, kAddButton, [this, &capture] { captureKey(capture); });

    for (const NVCFGSubPropertyKey& key : keys) {
        keyIds_.push_back(key.key_id);
    }
    updateViews();
}

std::vector<NVCFGSubPropertyKey> SwitchKeyRow::keys() const {
    std::vector<NVCFGSubPropertyKey> keys;
    for (const int keyId : keyIds_) {
        keys.push_back({keyId, naming_.storedName(keyId)});
    }
    return keys;
}

void SwitchKeyRow::captureKey(KeyCapture& capture) {
    capture.showDialogAddKey(guard([this](int keyId) { addMouseSettingKey(keyId); }),
                             [kind = naming_.peripheralMode](int keyId) { return !worksTheCursor(keyId, kind); });
}

void SwitchKeyRow::addMouseSettingKey(int keyId) {
    keyIds_.push_back(keyId);
    updateViews();
}

void SwitchKeyRow::removeKey(std::size_t slot) {
    // A second finger can lift from a slot that the first has just emptied.
    if (slot < keyIds_.size()) {
        keyIds_.erase(keyIds_.begin() + static_cast<std::ptrdiff_t>(slot));
        updateViews();
    }
}

void SwitchKeyRow::updateViews() {
    addButton_->setHidden(keyIds_.size() >= kSlots);
    for (std::size_t slot = 0; slot < kSlots; ++slot) {
        const bool filled = slot < keyIds_.size();
        slots_[slot]->setHidden(!filled);
        if (filled) {
            slots_[slot]->setKeyPicture(naming_.picture(keyIds_[slot]));
        }
    }
}

}  // namespace nv
