#include "ui/panels/login/login_row.h"

#include <utility>

#include "platform/core/text.h"
#include "ui/forms/form_controls.h"
#include "ui/widgets/light_controls.h"
#include "ui/widgets/pictures.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr std::string_view kAllowedCharacters =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789!@#$%^&*()_-+,./?:;'";

constexpr Rect kLastButton{894, 0, 68, 68};
constexpr Rect kButtonBeforeLast{796, 0, 68, 68};

}  // namespace

LoginRow::LoginRow(double top, const Style& style, Action onEdit) : style_(style), onEdit_(std::move(onEdit)) {
    const Scale u = Scale::editor();
    setFrame({u(58), top, u(962), u(style.underlineTop) + kHairline});
    icon_ = add<ImageView>(u(0, 0, 68, 68));

    field_ = add<TextField>(u(98, 0, 650, style.fieldHeight));
    field_->setFont(u.font(42));
    field_->setTextColor(colors::kDarkText);
    field_->setPlaceholder(style.placeholder, colors::kFaintText);
    field_->setMasked(style.secret);
    field_->setFilter([this](const TextField::Edit& edit) { return accepts(edit); });
    field_->onChange([this] { updateTextField(); });
    field_->onReturn([this] {
        resignFocus();
        updateTextField();
    });

    clearButton_ =
        addPictureButton(*this, u(style.secret ? kButtonBeforeLast : kLastButton), "login_btn_close", [this] {
            field_->setText({});
            updateTextField();
        });
    if (style.secret) {
        securitySwitch_ =
            addPictureButton(*this, u(kLastButton), "login_btn_eye_off", [this] { updatePasswordSecurState(); });
        setPicture(*securitySwitch_, "login_btn_eye_on", ButtonState::Selected);
    }
    underline_ = add(Rect{0, u(style.underlineTop), frame().width, kHairline});
    updateLook();
}

bool LoginRow::accepts(const TextField::Edit& edit) const {
    const std::size_t length = platform::utf16Length(edit.result);
    if (length < platform::utf16Length(text())) {
        return true;
    }
    return length <= style_.longest.value_or(length) &&
           edit.replacement.find_first_not_of(kAllowedCharacters) == std::string_view::npos;
}

void LoginRow::updatePasswordSecurState() {
    securitySwitch_->setSelected(!securitySwitch_->isSelected());
    field_->setMasked(!securitySwitch_->isSelected());
}

void LoginRow::updateTextField() {
    updateLook();
    onEdit_();
}

void LoginRow::updateLook() {
    const bool empty = text().empty();
    icon_->setImage(NVUtils::getImgaeFromBundle(empty ? style_.emptyIcon : style_.filledIcon));
    underline_->setBackgroundColor(empty ? colors::kInactive : colors::kDarkText);
    clearButton_->setHidden(empty);
    if (securitySwitch_) {
        securitySwitch_->setHidden(empty);
    }
}

}  // namespace nv
