#pragma once

#include "ui/widgets/toolkit.h"

/// The colours that the overlay's screens share. One that a single screen uses stays with that screen.
namespace nv::colors {

/// Whatever is selected or switched on.
inline constexpr Color kAccent = Color::rgb(0, 255, 255);
inline constexpr Color kWarning = Color::rgb(235, 78, 61);

inline constexpr Color kLightText = Color::rgb(204, 204, 209);
inline constexpr Color kHelpText = Color::rgb(194, 194, 194);
inline constexpr Color kDimText = Color::rgb(153, 153, 159);

/// The dark surfaces, from the deepest to the most raised.
inline constexpr Color kDeepSurface = Color::rgb(21, 21, 22);
inline constexpr Color kSurface = Color::rgb(35, 35, 37);
inline constexpr Color kRaisedSurface = Color::rgb(41, 42, 43);
inline constexpr Color kDialogSurface = Color::rgb(48, 48, 50);

inline constexpr Color kLightButton = Color::rgb(217, 217, 225);
inline constexpr Color kSeparator = Color::white(0.2);

/// What a dialog lays over the screen behind it.
inline constexpr Color kVeil = Color::black(0.5);
inline constexpr Color kThinVeil = Color::black(0.2);

}  // namespace nv::colors
