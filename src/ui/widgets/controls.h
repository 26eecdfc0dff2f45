#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "ui/widgets/toolkit.h"

/// One-line ways to put the everyday views on a screen. Frames are in points; pictures are the bundle's, by name.
namespace nv {

using Action = std::function<void()>;

/// A plain area, or a line.
View* addBox(View& parent, Rect frame, Color color, double cornerRadius = 0);

ImageView* addPicture(View& parent, Rect frame, std::string_view picture);

/// Wraps onto as many lines as its frame holds.
Label* addLabel(View& parent, Rect frame, std::string text, Font font, Color color,
                TextAlignment alignment = TextAlignment::Left);

/// A label that starts at the frame's top and is as high as its text, but no higher than the frame.
Label* addParagraph(View& parent, Rect frame, std::string text, Font font, Color color,
                    TextAlignment alignment = TextAlignment::Left);

/// The picture is stretched over the button. Both kinds of button pulse when pressed; see onPress.
Button* addPictureButton(View& parent, Rect frame, std::string_view picture, Action action = {});
Button* addTextButton(View& parent, Rect frame, std::string title, Font font, Color color, Action action = {});

/// Gives the button a background picture for one of its states.
void setPicture(Button& button, std::string_view picture, ButtonState state = ButtonState::Normal);

/// Makes a click play the press pulse and then run the action at once. Button::onClick is the form without a pulse.
void onPress(Button& button, Action action);

/// The press pulse.
void scaleAnimation(View& view);

inline constexpr double kFadeDuration = 0.3;

/// Unhides the view and fades it in from clear.
void fadeIn(View& view, double duration = kFadeDuration);

namespace NVUtils {

/// Sets the text and makes the label as high as the wrapped text, up to the maximum. Its top edge and width stay.
void setTopAlignmentWithText(Label& label, std::string text, double maxHeight);

}  // namespace NVUtils
}  // namespace nv
