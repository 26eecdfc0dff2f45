#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/views/text_style.h"
#include "platform/views/view.h"

namespace nv::platform {

class TextLayout;

/// Text, centred vertically in its frame. It starts black, left-aligned, on one line, and passes touches on.
class Label : public View {
public:
    static constexpr int kAnyNumberOfLines = 0;

    explicit Label(Rect frame = {}, std::string text = {}, Font font = {}, Color color = Color::black());
    ~Label() override;

    const std::string& text() const { return text_; }
    /// Also clears the colour ranges.
    void setText(std::string text);
    Font font() const { return font_; }
    void setFont(Font font);
    Color textColor() const { return textColor_; }
    void setTextColor(Color color);
    /// Colours a stretch of the present text; what lies beyond its end is ignored.
    void setTextColor(Color color, TextRange range);
    void setAlignment(TextAlignment alignment);

    /// Text beyond the last line, or beyond the frame, is cut with an ellipsis.
    void setNumberOfLines(int lines);

    /// Whether some of the text is cut off.
    bool isTruncated() const;

    ViewContent content() const override;

protected:
    void draw(Canvas& canvas) const override;
    Rect drawnRect() const override;
    int drawnLayerCount() const override { return 1; }

private:
    const TextLayout& textLayout() const;
    void discardTextLayout();

    std::string text_;
    Font font_;
    Color textColor_;
    std::vector<ColorRange> colorRanges_;
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    mutable std::unique_ptr<TextLayout> textLayout_;
};

}  // namespace nv::platform
