#include "ui/tutorial/step_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "platform/core/text.h"
#include "ui/widgets/colors.h"

namespace nv {
namespace {

constexpr double kVeilAlpha = 0.6;

constexpr double kMovedKeyY = 510;

constexpr Size kCornerButtonSize{190, 60};
constexpr double kRightMargin = 100;
constexpr double kTopMargin = 32;
constexpr double kBottomMargin = 50;

constexpr double kPromptPadding = 12;

/// In editor units.
constexpr double kPromptFontSize = 40;

}  // namespace

NVNoviceGuidanceView::NVNoviceGuidanceView() : veil_(addBox(*this, bounds(), Color::black())) {
    veil_->setAlpha(kVeilAlpha);
}

void NVNoviceGuidanceView::addBacking(Rect frame, double cornerRadius) {
    addBox(*this, frame, colors::kDeepSurface, cornerRadius)->sendToBack();
}

const char* NVNoviceGuidanceView::demoKeyPicture(ControllerKind kind) {
    return kind == ControllerKind::KeyboardMouse ? "vantamap_km_front_leftmouse" : "vantamap_gp_front_a";
}

Point NVNoviceGuidanceView::movedKeyCenter() const {
    return {bounds().center().x, u_(kMovedKeyY)};
}

Rect NVNoviceGuidanceView::topCorner() const {
    const Size size = u_(kCornerButtonSize);
    return Rect::at({bounds().right() - u_(kRightMargin) - size.width, u_(kTopMargin)}, size);
}

Rect NVNoviceGuidanceView::bottomCorner() const {
    Rect corner = topCorner();
    corner.y = bounds().bottom() - u_(kBottomMargin) - corner.height;
    return corner;
}

void NVNoviceGuidanceView::addTapTarget(Rect frame, std::string_view picture, Operation operation) {
    ImageView* target = addPicture(veil(), frame, picture);
    target->setInteractive(true);
    target->onTap([this, operation] { notify(operation); });
}

void NVNoviceGuidanceView::addCornerButton(Rect frame, std::string_view picture, Operation operation) {
    addBacking(frame, frame.height / 2);
    addTapTarget(frame, picture, operation);
}

void NVNoviceGuidanceView::addSkip(Rect frame) {
    addCornerButton(frame, "novice_guidabce_skip_backImg", &NVNoviceGuidanceDelegate::touchSkip);
}

void NVNoviceGuidanceView::addPrompt(Rect frame, std::string_view text, std::string_view keyWords) {
    const Font font = Scale::editor().font(kPromptFontSize);
    // On a wide screen the font grows against the frames.
    const double textWidth = std::ceil(platform::measureText(text, font).width);
    frame.width = std::max(frame.width, textWidth);
    const double padding = u_(kPromptPadding);
    addBacking(Rect::at(frame.origin(), {textWidth, frame.height}).inset(-padding, 0), padding);
    Label* prompt = addLabel(veil(), frame, std::string(text), font, Color::white());
    const std::string_view before = text.substr(0, text.find(keyWords));
    prompt->setTextColor(colors::kAccent, {platform::utf16Length(before), platform::utf16Length(keyWords)});
}

}  // namespace nv
