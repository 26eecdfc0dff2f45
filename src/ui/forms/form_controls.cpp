#include "ui/forms/form_controls.h"

#include <limits>
#include <utility>

#include "ui/widgets/colors.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr double kMargin = 80;
constexpr double kCornerRadius = 15;
constexpr Color kBoxColor = Color::white(0.1);
constexpr Color kDescriptionColor{0.816, 0.816, 0.836, 1};
constexpr Color kCoverColor = Color::grey(0.2, 0.8);

double widthInUnits(const View& view) {
    return Scale::editor().toUnits(view.frame().width);
}

}  // namespace

Label* addHeading(View& parent, Rect frame, std::string text) {
    const Scale u = Scale::editor();
    return addLabel(parent, u(frame), std::move(text), u.font(frame.height), Color::white());
}

Label* addHeading(View& parent, double top, std::string text) {
    return addHeading(parent, {kMargin, top, 300, 37}, std::move(text));
}

Label* addDescription(View& parent, double top, std::string text) {
    const Scale u = Scale::editor();
    const Rect frame = u(kMargin, top, widthInUnits(parent) - 2 * kMargin, 0);
    Label* description = addLabel(parent, frame, {}, u.font(31), kDescriptionColor);
    setDescription(*description, std::move(text));
    return description;
}

void setDescription(Label& description, std::string text) {
    NVUtils::setTopAlignmentWithText(description, std::move(text), std::numeric_limits<double>::infinity());
}

View* addSeparator(View& parent, double top, double left, double right) {
    const Scale u = Scale::editor();
    return addBox(parent, {u(left), u(top), u(widthInUnits(parent) - left - right), kHairline}, colors::kSeparator);
}

Label* addValueBox(View& parent, Rect frame, std::string text) {
    const Scale u = Scale::editor();
    Label* box = addLabel(parent, u(frame), std::move(text), u.font(37), Color::white(), TextAlignment::Center);
    box->setBackgroundColor(kBoxColor);
    box->setCornerRadius(u(kCornerRadius));
    return box;
}

NVUICheckBox* addCheckBox(View& parent, Rect frame, std::string title) {
    auto* box = parent.add<NVUICheckBox>(Scale::editor()(frame), std::move(title));
    box->onToggle();
    return box;
}

Button* addHelpButton(View& parent, Point origin, Action action) {
    const Scale u = Scale::editor();
    return addPictureButton(parent, u(Rect::at(origin, {63, 63})), "vantamap_but_help", std::move(action));
}

Button* addAddKeyButton(View& parent, Point origin, Action action) {
    const Scale u = Scale::editor();
    Button* button =
        addTextButton(parent, u(Rect::at(origin, {104, 57})), "添加", u.font(31), colors::kHelpText, std::move(action));
    button->setTitleColor(colors::kAccent, ButtonState::Highlighted);
    button->setBackgroundColor(kBoxColor);
    button->setCornerRadius(u(kCornerRadius));
    return button;
}

Button* addAccentButton(View& parent, Rect frame, std::string title, double fontSize, Action action) {
    const Scale u = Scale::editor();
    Button* button =
        addTextButton(parent, u(frame), std::move(title), u.font(fontSize), Color::black(), std::move(action));
    button->setTitleColor(Color::white(), ButtonState::Highlighted);
    button->setBackgroundColor(colors::kAccent);
    button->setCornerRadius(u(kCornerRadius));
    return button;
}

Button* addCover(View& parent, Rect frame, Action action) {
    auto* cover = parent.add<Button>(frame);
    cover->setBackgroundColor(kCoverColor);
    cover->onClick(std::move(action));
    return cover;
}

}  // namespace nv
