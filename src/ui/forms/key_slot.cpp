#include "ui/forms/key_slot.h"

#include <utility>

#include "ui/forms/form_controls.h"
#include "ui/forms/key_naming.h"
#include "ui/widgets/pictures.h"

namespace nv {
namespace {

constexpr double kPictureSide = 59;
constexpr double kClearButtonLeft = 124;
constexpr Size kSlotSize{228, kPictureSide};

}  // namespace

KeySlot::KeySlot(Point origin, KeyCapture& capture) : View(Scale::editor()(Rect::at(origin, kSlotSize))) {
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

void KeySlot::setKey(std::optional<int> keyId) {
    key_ = keyId >= 0 ? keyId : std::nullopt;
    button_->setTitle(key_ ? "清除" : "添加");
    button_->setOrigin(Scale::editor().point(key_ ? kClearButtonLeft : 0, 0));
    picture_->setHidden(!key_);
    if (key_) {
        picture_->setImage(NVUtils::getImgaeFromBundle(KeyNaming::current().picture(*key_)));
    }
}

RemovableKey::RemovableKey(Point origin, Action onRemove) : Button(Scale::editor()(Rect::at(origin, {68, 68}))) {
    onPress(*this, std::move(onRemove));
    addPicture(*this, Scale::editor()(38, 0, 30, 30), "floatingsetting_delete_key");
}

}  // namespace nv
