#pragma once

#include <string>

#include "ui/widgets/check_box.h"
#include "ui/widgets/controls.h"

/// The small pieces of the property editors' pages. Throughout this folder, positions and lengths are design units of
/// Scale::editor() in the parent's coordinates, unless a comment says points.
namespace nv {

/// Lines are one point thick on every screen.
inline constexpr double kHairline = 1;

inline constexpr char kHelpHeading[] = "功能介绍";
inline constexpr char kClickHelp[] = "模拟人手点击屏幕，适用于大部分需要点击的按键。";

/// A white line of text whose font is as large as its frame is high: 37 for a heading, 31 for a caption.
Label* addHeading(View& parent, Rect frame, std::string text);

/// A sheet's heading at the left margin.
Label* addHeading(View& parent, double top, std::string text);

/// The grey running text of a help block, as high as its text. It keeps the left margin on both sides.
Label* addDescription(View& parent, double top, std::string text);
void setDescription(Label& description, std::string text);

/// A line across the parent, but for the two margins.
View* addSeparator(View& parent, double top, double left = 78, double right = 78);

/// The rounded box that shows a value.
Label* addValueBox(View& parent, Rect frame, std::string text = {});

/// A tap flips it. Give it another handler with onToggle.
NVUICheckBox* addCheckBox(View& parent, Rect frame, std::string title);

/// The question mark beside a heading.
Button* addHelpButton(View& parent, Point origin, Action action);

/// The "添加" button that asks for a key.
Button* addAddKeyButton(View& parent, Point origin, Action action);

/// A rounded button in the accent colour.
Button* addAccentButton(View& parent, Rect frame, std::string title, double fontSize, Action action);

/// Greys out what lies under it and takes its taps. The frame is in points.
Button* addCover(View& parent, Rect frame, Action action);

}  // namespace nv
