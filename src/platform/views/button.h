#pragma once

#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/views/image.h"
#include "platform/views/text_style.h"
#include "platform/views/view.h"

namespace nv::platform {

class TextLayout;

/// What is not set for a state falls back to normal. Disabled wins over highlighted, and that over selected.
enum class ButtonState { Normal, Highlighted, Selected, Disabled };

/// A control with a title, a picture and a background per state. The title starts white and centred.
class Button : public View {
public:
    explicit Button(Rect frame = {});
    ~Button() override;

    /// Runs when a finger lifts inside the enabled button.
    void onClick(std::function<void()> action);
    /// Runs when a finger comes down on the enabled button, before it is known whether it clicks.
    void onTouchDown(std::function<void()> action);

    void setTitle(std::string title, ButtonState state = ButtonState::Normal);
    void setTitleColor(Color color, ButtonState state = ButtonState::Normal);
    void setFont(Font font);
    void setTitleAlignment(TextAlignment alignment);
    /// Drawn at its own size left of the title, and shrunk when the button is smaller.
    void setImage(Image image, ButtonState state = ButtonState::Normal);
    /// Stretched over the whole button.
    void setBackgroundImage(Image image, ButtonState state = ButtonState::Normal);
    /// Fills the button over the view's own background colour.
    void setFillColor(Color color, ButtonState state);

    const std::string& currentTitle() const;
    const Image& currentImage() const;
    const Image& currentBackgroundImage() const;

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }

    /// Whether some of the title is cut off.
    bool isTruncated() const;

    ViewContent content() const override;

protected:
    /// Where the title and the picture go within the bounds. The picture is stretched over its rectangle.
    virtual Rect titleRect(Rect bounds) const;
    virtual Rect imageRect(Rect bounds) const;

    void draw(Canvas& canvas) const override;
    Rect drawnRect() const override;
    void listPictures(PictureBatch& batch) const override;
    int drawnLayerCount() const override;
    bool isControl() const override { return true; }
    void touchBegan(const Touch& touch) override;
    void touchMoved(const Touch& touch) override;
    void touchEnded(const Touch& touch) override;
    void touchCancelled(const Touch& touch) override;

private:
    struct StateLook {
        std::optional<std::string> title;
        std::optional<Color> titleColor;
        std::optional<Color> fillColor;
        std::optional<Image> image;
        std::optional<Image> backgroundImage;

        bool isEmpty() const { return !title && !titleColor && !fillColor && !image && !backgroundImage; }
    };

    template <typename Value>
    const Value& currentLook(std::optional<Value> StateLook::*property) const;
    template <typename Value>
    void setStateLook(std::optional<Value> StateLook::*property, std::optional<Value> value, ButtonState state);
    template <typename Value>
    void setAndRedraw(Value& member, Value value);
    const StateLook& stateLook(ButtonState state) const;
    double feedbackOpacity() const;
    const TextLayout& titleLayout(double width) const;
    double titleWidth(double room) const;
    bool isPressedBy(const Touch& touch) const;

    std::array<StateLook, 4> stateLooks_;
    Font titleFont_;
    TextAlignment titleAlignment_ = TextAlignment::Center;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    std::optional<int> pressingTouch_;
    std::function<void()> clickAction_;
    std::function<void()> touchDownAction_;
    mutable std::unique_ptr<TextLayout> titleLayout_;
};

}  // namespace nv::platform
