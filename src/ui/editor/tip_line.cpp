#include "ui/editor/tip_line.h"

#include <string>
#include <utility>

#include "platform/core/text.h"
#include "ui/editor/editor_colors.h"
#include "ui/widgets/scale.h"

namespace nv {
namespace {

constexpr std::string_view kInstruction = "按住并拖动图标可以调整映射位置|";
constexpr std::string_view kLinkWord = "使用引导";
constexpr Color kLinkColor = Color::rgb(14, 229, 212);

constexpr double kTop = 46;
constexpr double kHeight = 57;
constexpr double kSideMargin = 15;

}  // namespace

TipLine::TipLine(Action onBtnTopTipsHelp)
    : label_(add<Label>(Rect{}, std::string(), Scale::editor().font(37), Color::white())) {
    setBackgroundColor(kEditorSurface);
    setCornerRadius(Scale::editor()(5));
    label_->setAlignment(TextAlignment::Center);
    setText(std::string(kInstruction).append(kLinkWord));
    label_->setTextColor(kLinkColor, {platform::utf16Length(kInstruction), platform::utf16Length(kLinkWord)});
    onPress(*this, std::move(onBtnTopTipsHelp));
}

void TipLine::updateTopTips(std::string_view text) {
    setEnabled(false);
    // Every step of a drag repeats its hint.
    if (text != label_->text()) {
        setText(text);
    }
}

void TipLine::setText(std::string_view text) {
    const Scale u = Scale::editor();
    const double width = platform::measureText(text, label_->font()).width + 2 * u(kSideMargin);
    setFrame({(longSide() - width) / 2, u(kTop), width, u(kHeight)});
    label_->setFrame(bounds());
    label_->setText(std::string(text));
}

}  // namespace nv
