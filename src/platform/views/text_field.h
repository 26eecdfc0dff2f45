#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "platform/views/text_style.h"
#include "platform/views/view.h"

namespace nv::platform {

/// One line of editable text. A tap focuses it.
class TextField : public View {
public:
    /// A change that the player is about to make.
    struct Edit {
        TextRange range;
        std::string_view replacement;
        /// The whole text as it would be afterwards.
        std::string_view result;
    };

    explicit TextField(Rect frame = {});
    ~TextField() override;

    const std::string& text() const;
    /// Runs neither the filter nor the change handler.
    void setText(std::string text);
    void setPlaceholder(std::string placeholder, Color color = Color::grey(0.6));
    void setFont(Font font);
    void setTextColor(Color color);
    void setAlignment(TextAlignment alignment);
    /// Shows dots in place of the text, also to scripts.
    void setMasked(bool masked);

    /// Runs before each of the player's changes; false refuses it.
    void setFilter(std::function<bool(const Edit&)> filter);
    void onChange(std::function<void()> handler);
    void onReturn(std::function<void()> handler);

    void focus();
    void resignFocus();
    bool hasFocus() const;

    ViewContent content() const override;

protected:
    void draw(Canvas& canvas) const override;
    int drawnLayerCount() const override { return 1; }
    bool isControl() const override { return true; }
    void touchEnded(const Touch& touch) override;
    TextInput* textInput() override;

private:
    class Input;

    std::unique_ptr<Input> input_;
};

}  // namespace nv::platform
