#include "ui/forms/editor_frame.h"

#include <utility>

namespace nv {
namespace {

constexpr Color kDisabledTitleColor = Color::rgb(64, 64, 64);

/// The title has all the room between the buttons, since some keys have long names.
constexpr double kTitleMargin = 380;

}  // namespace

EditorFrame::EditorFrame(std::string title) {
    createTopViews(std::move(title));
    toast_ = add<ToastLabel>();
}

void EditorFrame::createTopViews(std::string title) {
    const Scale u = Scale::editor();
    const double right = u.toUnits(longSide());

    topBar_ = addBox(*this, u(0, 0, right, kTopBarHeight), Color::black());
    addLabel(*topBar_, u(Rect::around({right / 2, kTopBarHeight / 2}, {right - 2 * kTitleMargin, 45})),
             std::move(title), u.font(48), colors::kHelpText, TextAlignment::Center);

    topBarBtnComfirm_ = addBarButton(right - 180, "完成", [this] { onConfirm(); });
    topBarBtnComfirm_->setSelected(true);
    addBox(*topBar_, u(right - 210, 50, 2, 40), colors::kHelpText);
    addBarButton(right - 360, "取消", [this] { onCancel(); });
}

Button* EditorFrame::addBarButton(double left, std::string title, Action action) {
    const Scale u = Scale::editor();
    Button* button = addTextButton(*topBar_, u(left, 10, 120, 120), std::move(title), u.font(37), colors::kHelpText,
                                   std::move(action));
    button->setTitleColor(colors::kAccent, ButtonState::Highlighted);
    button->setTitleColor(colors::kAccent, ButtonState::Selected);
    button->setTitleColor(kDisabledTitleColor, ButtonState::Disabled);
    return button;
}

View& EditorFrame::addPane(const Pane& pane) {
    const Scale u = Scale::editor();
    const Point origin = u.point(pane.left, pane.top);
    const Size size{pane.width ? u(*pane.width) : longSide() - origin.x, shortSide() - origin.y};
    return *addBox(*this, Rect::at(origin, size), pane.color);
}

}  // namespace nv
