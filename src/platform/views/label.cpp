#include "platform/views/label.h"

#include <algorithm>

#include "platform/core/text.h"
#include "platform/views/text_layout.h"

namespace nv::platform {
namespace {

/// In points. A frame made from a measured height holds all of its lines, whatever the rounding.
constexpr double kHeightTolerance = 0.01;

int lineLimit(int numberOfLines) {
    return numberOfLines > 0 ? numberOfLines : std::numeric_limits<int>::max();
}

}  // namespace

Label::Label(Rect frame, std::string text, Font font, Color color)
    : View(frame), text_(std::move(text)), font_(font), textColor_(color) {
    setInteractive(false);
}

Label::~Label() = default;

void Label::setText(std::string text) {
    if (text != text_ || !colorRanges_.empty()) {
        text_ = std::move(text);
        colorRanges_.clear();
        discardTextLayout();
    }
}

void Label::setFont(Font font) {
    if (font != font_) {
        setNeedsDisplay();
        font_ = font;
        discardTextLayout();
    }
}

void Label::setTextColor(Color color) {
    if (std::exchange(textColor_, color) != color) {
        setNeedsDisplay();
    }
}

void Label::setTextColor(Color color, TextRange range) {
    colorRanges_.push_back({range, color});
    discardTextLayout();
}

void Label::setAlignment(TextAlignment alignment) {
    if (std::exchange(alignment_, alignment) != alignment) {
        setNeedsDisplay();
    }
}

void Label::setNumberOfLines(int lines) {
    if (std::exchange(numberOfLines_, lines) != lines) {
        discardTextLayout();
    }
}

bool Label::isTruncated() const {
    return textLayout().isTruncated();
}

ViewContent Label::content() const {
    return text_.empty() ? ViewContent{} : ViewContent{.texts = {text_}};
}

void Label::draw(Canvas& canvas) const {
    textLayout().draw(canvas, bounds(), alignment_, textColor_);
}

Rect Label::drawnRect() const {
    return TextLayout::inkRect(bounds(), font_);
}

const TextLayout& Label::textLayout() const {
    const int fitting = truncateToInt((frame().height + kHeightTolerance) / font_.lineHeight());
    const int lines = std::clamp(fitting, 1, lineLimit(numberOfLines_));
    if (!textLayout_ || textLayout_->request().maxWidth != frame().width || textLayout_->request().maxLines != lines) {
        textLayout_ =
            std::make_unique<TextLayout>(TextLayout::Request{text_, font_, frame().width, lines}, colorRanges_);
    }
    return *textLayout_;
}

void Label::discardTextLayout() {
    textLayout_.reset();
    setNeedsDisplay();
}

}  // namespace nv::platform
