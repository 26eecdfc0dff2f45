#include "ui/widgets/controls.h"

#include <algorithm>
#include <utility>

#include "ui/widgets/pictures.h"

namespace nv {
namespace {

constexpr double kPulseScale = 1.1;
constexpr double kPulseDuration = 0.2;

}  // namespace

View* addBox(View& parent, Rect frame, Color color, double cornerRadius) {
    View* box = parent.add(frame);
    box->setBackgroundColor(color);
    box->setCornerRadius(cornerRadius);
    return box;
}

ImageView* addPicture(View& parent, Rect frame, std::string_view picture) {
    return parent.add<ImageView>(frame, NVUtils::getImgaeFromBundle(picture));
}

Label* addLabel(View& parent, Rect frame, std::string text, Font font, Color color, TextAlignment alignment) {
    auto* label = parent.add<Label>(frame, std::move(text), font, color);
    label->setAlignment(alignment);
    label->setNumberOfLines(Label::kAnyNumberOfLines);
    return label;
}

Label* addParagraph(View& parent, Rect frame, std::string text, Font font, Color color, TextAlignment alignment) {
    Label* label = addLabel(parent, frame, {}, font, color, alignment);
    NVUtils::setTopAlignmentWithText(*label, std::move(text), frame.height);
    return label;
}

Button* addPictureButton(View& parent, Rect frame, std::string_view picture, Action action) {
    auto* button = parent.add<Button>(frame);
    setPicture(*button, picture);
    onPress(*button, std::move(action));
    return button;
}

Button* addTextButton(View& parent, Rect frame, std::string title, Font font, Color color, Action action) {
    auto* button = parent.add<Button>(frame);
    button->setTitle(std::move(title));
    button->setFont(font);
    button->setTitleColor(color);
    onPress(*button, std::move(action));
    return button;
}

void setPicture(Button& button, std::string_view picture, ButtonState state) {
    button.setBackgroundImage(NVUtils::getImgaeFromBundle(picture), state);
}

void onPress(Button& button, Action action) {
    button.onClick([&button, action = std::move(action)] {
        scaleAnimation(button);
        if (action) {
            action();
        }
    });
}

void scaleAnimation(View& view) {
    view.playScaleKeyframes({1, kPulseScale, 1}, kPulseDuration);
}

void fadeIn(View& view, double duration) {
    view.setHidden(false);
    view.setAlpha(0);
    platform::animate(duration, [&view] { view.setAlpha(1); });
}

void NVUtils::setTopAlignmentWithText(Label& label, std::string text, double maxHeight) {
    const double width = label.frame().width;
    const double height = text.empty() ? 0 : platform::measureText(text, label.font(), width).height;
    label.setNumberOfLines(Label::kAnyNumberOfLines);
    label.setSize({width, std::min(height, maxHeight)});
    label.setText(std::move(text));
}

}  // namespace nv
