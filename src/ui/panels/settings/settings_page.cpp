#include "ui/panels/settings/settings_page.h"

#include "ui/widgets/colors.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr double kMargin = 80;
/// In the switch's own scale.
constexpr double kSwitchGap = 30;

}  // namespace

void SettingsPage::addDivider(double top) {
    addSeparator(*this, top, kMargin, kMargin)->setBackgroundColor(colors::kDimText);
}

SwitchButton* SettingsPage::addSwitchRow(Rect titleFrame, std::string title, bool on,
                                         std::function<void(bool on)> onFlip) {
    const Scale u = Scale::editor();
    const Rect frame = u(titleFrame);
    addLabel(*this, frame, std::move(title), u.font(37), Color::white());
    return add<SwitchButton>(Point{frame.right() + Scale::dialog()(kSwitchGap), frame.y}, on, std::move(onFlip));
}

}  // namespace nv
