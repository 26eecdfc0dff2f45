#include "ui/widgets/light_controls.h"

#include <utility>

#include "ui/widgets/scale.h"

namespace nv {

Button* addFilledButton(View& parent, Rect frame, std::string title, Font font, Color fill, Action action) {
    Button* button = addTextButton(parent, frame, std::move(title), font, Color::white(), std::move(action));
    button->setTitleColor(Color::white(), ButtonState::Disabled);
    button->setFillColor(fill, ButtonState::Normal);
    button->setFillColor(colors::kInactive, ButtonState::Disabled);
    button->setCornerRadius(Scale::editor()(10));
    button->setEnabled(false);
    return button;
}

}  // namespace nv
