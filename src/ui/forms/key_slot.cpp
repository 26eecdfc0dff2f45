#include "ui/forms/key_slot.h"

#include <utility>

#include "ui/forms/form_controls.h"
#include "ui/widgets/pictures.h"

namespace nv {
namespace {

constexpr double kPictureSide = 59;
constexpr double kClearButtonLeft = 124;
constexpr Size kSlotSize{228, kPictureSide};

}  // namespace

KeySlot::KeySlot(Point origin, KeyCapture& capture, KeyNaming naming)
    : View(Scale::editor()(Rect::at(origin, kSlotSize))), naming_(std::move(naming)) {
    button_ = addAddKeyButton(*this, {}, [this, &capture] {
        if (key_) {
            setKey(std::nullopt);
        } else {
            capture.showDialogAddKey(guard([this](int keyId) { setKey(keyId); }));
        }
    });
    picture_ = add<ImageView>(Scale::editor()(0, 0, kPictureSide, kPictureSide));
    picture_->setHidden(true);
}

std::optional<NVCFGSubPropertyKey> KeySlot::storedKey() const {
    if (!key_) {
        return std::nullopt;
    }
    return NVCFGSubPropertyKey{*key_, naming_.storedName(*key_)};
}

void KeySlot::setKey(std::optional<int> keyId) {
    key_ = keyId >= 0 ? keyId : std::nullopt;
    button_->setTitle(key_ ? "清除" : "添加");
    button_->setOrigin(Scale::editor().point(key_ ? kClearButtonLeft : 0, 0));
    picture_->setHidden(!key_);
    if (key_) {
        picture_->setImage(NVUtils::getImgaeFromBundle(naming_.picture(*key_)));
    }
}

RemovableKey::RemovableKey(Point origin, Action onRemove) : Button(Scale::editor()(Rect::at(origin, {68, 68}))) {
    onPress(*this, std::move(onRemove));
    addPicture(*this, Scale::editor()(38, 0, 30, 30), "floatingsetting_delete_key");
}

}  // namespace nv
