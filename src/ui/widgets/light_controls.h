#pragma once

#include "ui/widgets/controls.h"

/// The look of the account's screens, which are light where the rest of the overlay is dark.
namespace nv {

namespace colors {

inline constexpr Color kActionBlue = Color::rgb(0, 116, 255);
inline constexpr Color kLinkBlue = Color::rgb(0, 106, 235);
inline constexpr Color kInactive = Color::rgb(211, 211, 211);
inline constexpr Color kDarkText = Color::rgb(20, 20, 20);
inline constexpr Color kFaintText = Color::rgb(153, 153, 153);

}  // namespace colors

/// A rounded, coloured button with a white title. It starts disabled, and is grey while it is.
Button* addFilledButton(View& parent, Rect frame, std::string title, Font font, Color fill, Action action);

}  // namespace nv
