#pragma once

#include "platform/core/lifetime.h"
#include "platform/core/notifications.h"
#include "platform/core/run_loop.h"
#include "platform/views/button.h"
#include "platform/views/image_view.h"
#include "platform/views/label.h"
#include "platform/views/scroll_view.h"
#include "platform/views/slider.h"
#include "platform/views/table_view.h"
#include "platform/views/text_field.h"
#include "platform/views/view.h"

/// The platform's vocabulary that every screen is written in.
namespace nv {

using platform::Button;
using platform::ButtonState;
using platform::Color;
using platform::Font;
using platform::Image;
using platform::ImageView;
using platform::Label;
using platform::Observation;
using platform::Pan;
using platform::PanState;
using platform::Point;
using platform::Rect;
using platform::ScrollView;
using platform::Size;
using platform::Slider;
using platform::TableCell;
using platform::TableView;
using platform::TextAlignment;
using platform::TextField;
using platform::Timer;
using platform::Tracked;
using platform::View;
using platform::Weak;

}  // namespace nv
