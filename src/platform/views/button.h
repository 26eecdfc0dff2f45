#pragma once

#include <functional>
#include <string>

#include "platform/views/image.h"
#include "platform/views/text_style.h"
#include "platform/views/view.h"

namespace nv::platform {

/// What is not set for a state falls back to normal. Disabled wins over highlighted, and that over selected.
enum class ButtonState { Normal, Highlighted, Selected, Disabled };

/// A control with a title, a picture and a background per state. The title starts white and centred.
class Button : public View {
public:
    explicit Button(Rect frame = {});

    /// Runs when a finger lifts inside the enabled button.
    void onClick(std::function<void()> action);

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

    bool isEnabled() const;
    void setEnabled(bool enabled);
    bool isSelected() const;
    void setSelected(bool selected);
    bool isHighlighted() const;

protected:
    /// Where the title and the picture go within the bounds. The picture is stretched over its rectangle.
    virtual Rect titleRect(Rect bounds) const;
    virtual Rect imageRect(Rect bounds) const;
};

}  // namespace nv::platform
