#pragma once

#include "ui/widgets/controls.h"

/// What the dialogs are put together from.
namespace nv {

/// Dims the whole screen and returns a rounded, clipping box on top of that. The frame is in screen points.
View* addDialogBox(View& dialog, Color veil, Rect frame, Color color);

/// A frame of that size that is centred along the screen's longer side.
Rect centeredAcrossScreen(double top, Size size);

/// The frame of a dialog that fills most of the screen.
Rect largeDialogFrame();

/// The white card of an in-game dialog. The game stays undimmed around it.
class MessageCard : public View {
public:
    static constexpr Color kTitleColor = Color::grey(0.1);
    static constexpr Color kTextColor = Color::grey(0.4);

    /// The close button's frame is in the card's coordinates.
    MessageCard(Rect frame, Rect closeButton, Action onClose);

    /// The bold, centred title, `top` design units down the card.
    Label* addTitle(double top, std::string text);
};

}  // namespace nv
