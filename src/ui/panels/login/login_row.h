#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "ui/widgets/controls.h"

namespace nv {

/// One line of the login form: an icon, a text field, its buttons and an underline, which darken once it holds text.
class LoginRow : public View {
public:
    /// Lengths are design units.
    struct Style {
        const char* placeholder;
        const char* emptyIcon;
        const char* filledIcon;
        double fieldHeight;
        double underlineTop;
        /// A secret is masked, and has a switch that reveals it.
        bool secret = false;
        std::optional<std::size_t> longest{};
    };

    /// `top` is in points. `onEdit` runs after each accepted change, and on Return.
    LoginRow(double top, const Style& style, Action onEdit);

    const std::string& text() const { return field_->text(); }
    void resignFocus() { field_->resignFocus(); }

private:
    bool accepts(const TextField::Edit& edit) const;
    void updatePasswordSecurState();
    void updateTextField();
    void updateLook();

    Style style_;
    Action onEdit_;
    ImageView* icon_;
    TextField* field_;
    Button* clearButton_;
    Button* securitySwitch_ = nullptr;
    View* underline_;
};

}  // namespace nv
