#include "platform/views/button.h"

#include <algorithm>

#include "platform/views/callback.h"
#include "platform/views/canvas.h"
#include "platform/views/picture_batch.h"
#include "platform/views/text_layout.h"
#include "platform/views/touch.h"

namespace nv::platform {
namespace {

/// For a state that has no look of its own.
constexpr double kPressedOpacity = 0.55;
constexpr double kDisabledOpacity = 0.45;

/// A finger rolls a little as it lifts.
constexpr double kLiftMargin = 8;

std::optional<Image> unlessNull(Image image) {
    return image ? std::optional(std::move(image)) : std::nullopt;
}

int lineCount(const std::string& title) {
    return 1 + static_cast<int>(std::ranges::count(title, '\n'));
}

}  // namespace

Button::Button(Rect frame) : View(frame) {
    stateLooks_[static_cast<int>(ButtonState::Normal)].titleColor = Color::white();
}

Button::~Button() = default;

template <typename Value>
void Button::setAndRedraw(Value& member, Value value) {
    if (member != value) {
        setNeedsDisplay();
        member = std::move(value);
        setNeedsDisplay();
    }
}

template <typename Value>
void Button::setStateLook(std::optional<Value> StateLook::*property, std::optional<Value> value, ButtonState state) {
    setAndRedraw(stateLooks_[static_cast<int>(state)].*property, std::move(value));
}

template <typename Value>
const Value& Button::currentLook(std::optional<Value> StateLook::*property) const {
    const std::pair<ButtonState, bool> states[] = {{ButtonState::Disabled, !enabled_},
                                                   {ButtonState::Highlighted, enabled_ && highlighted_},
                                                   {ButtonState::Selected, enabled_ && selected_},
                                                   {ButtonState::Normal, true}};
    for (const auto& [state, applies] : states) {
        if (const std::optional<Value>& value = stateLook(state).*property; applies && value) {
            return *value;
        }
    }
    static const Value kNothing;
    return kNothing;
}

const Button::StateLook& Button::stateLook(ButtonState state) const {
    return stateLooks_[static_cast<int>(state)];
}

void Button::onClick(std::function<void()> action) {
    clickAction_ = std::move(action);
}

void Button::onTouchDown(std::function<void()> action) {
    touchDownAction_ = std::move(action);
}

void Button::setTitle(std::string title, ButtonState state) {
    setStateLook(&StateLook::title, std::optional(std::move(title)), state);
}

void Button::setTitleColor(Color color, ButtonState state) {
    setStateLook(&StateLook::titleColor, std::optional(color), state);
}

void Button::setFont(Font font) {
    setAndRedraw(titleFont_, font);
}

void Button::setTitleAlignment(TextAlignment alignment) {
    setAndRedraw(titleAlignment_, alignment);
}

void Button::setImage(Image image, ButtonState state) {
    setStateLook(&StateLook::image, unlessNull(std::move(image)), state);
}

void Button::setBackgroundImage(Image image, ButtonState state) {
    setStateLook(&StateLook::backgroundImage, unlessNull(std::move(image)), state);
}

void Button::setFillColor(Color color, ButtonState state) {
    setStateLook(&StateLook::fillColor, std::optional(color), state);
}

const std::string& Button::currentTitle() const {
    return currentLook(&StateLook::title);
}

const Image& Button::currentImage() const {
    return currentLook(&StateLook::image);
}

const Image& Button::currentBackgroundImage() const {
    return currentLook(&StateLook::backgroundImage);
}

void Button::setEnabled(bool enabled) {
    setAndRedraw(enabled_, enabled);
    if (!enabled) {
        pressingTouch_.reset();
        highlighted_ = false;
    }
}

void Button::setSelected(bool selected) {
    setAndRedraw(selected_, selected);
}

bool Button::isTruncated() const {
    return titleLayout(titleRect(bounds()).width).isTruncated();
}

ViewContent Button::content() const {
    ViewContent content;
    if (!currentTitle().empty()) {
        content.texts.push_back(currentTitle());
    }
    for (const Image& image : {currentImage(), currentBackgroundImage()}) {
        if (image) {
            content.pictures.push_back(image.name());
        }
    }
    return content;
}

Rect Button::titleRect(Rect bounds) const {
    if (!currentImage() || currentTitle().empty()) {
        return bounds;
    }
    const Rect image = Button::imageRect(bounds);
    return {image.right(), bounds.y, titleWidth(bounds.width - image.width), bounds.height};
}

Rect Button::imageRect(Rect bounds) const {
    const Size natural = currentImage().size();
    if (!currentImage()) {
        return Rect::at(bounds.center(), {});
    }
    const Size size = natural * std::min({1.0, bounds.width / natural.width, bounds.height / natural.height});
    const double spare = bounds.width - size.width - titleWidth(bounds.width - size.width);
    return Rect::at({bounds.x + spare * alignmentFactor(titleAlignment_), bounds.center().y - size.height / 2}, size);
}

void Button::draw(Canvas& canvas) const {
    canvas.fill({bounds(), cornerRadius(), roundedCorners()}, currentLook(&StateLook::fillColor));
    canvas.fade(feedbackOpacity());
    canvas.drawImage(currentBackgroundImage(), bounds());
    if (currentImage()) {
        canvas.drawImage(currentImage(), imageRect(bounds()));
    }
    if (!currentTitle().empty()) {
        const Rect rect = titleRect(bounds());
        titleLayout(rect.width).draw(canvas, rect, titleAlignment_, currentLook(&StateLook::titleColor));
    }
}

Rect Button::drawnRect() const {
    QRectF drawn = toQt(bounds());
    if (currentImage()) {
        drawn |= toQt(imageRect(bounds()));
    }
    if (!currentTitle().empty()) {
        drawn |= toQt(TextLayout::inkRect(titleRect(bounds()), titleFont_, lineCount(currentTitle())));
    }
    return fromQt(drawn);
}

void Button::listPictures(PictureBatch& batch) const {
    batch.add(currentBackgroundImage(), bounds().size());
    batch.add(currentImage(), imageRect(bounds()).size());
}

int Button::drawnLayerCount() const {
    return (currentLook(&StateLook::fillColor).alpha > 0) + bool(currentBackgroundImage()) + bool(currentImage()) +
           !currentTitle().empty();
}

double Button::feedbackOpacity() const {
    if (!enabled_) {
        return stateLook(ButtonState::Disabled).isEmpty() ? kDisabledOpacity : 1;
    }
    return highlighted_ && stateLook(ButtonState::Highlighted).isEmpty() ? kPressedOpacity : 1;
}

const TextLayout& Button::titleLayout(double width) const {
    TextLayout::Request request{currentTitle(), titleFont_, width, lineCount(currentTitle())};
    if (!titleLayout_ || !titleLayout_->satisfies(request)) {
        titleLayout_ = std::make_unique<TextLayout>(std::move(request));
    }
    return *titleLayout_;
}

double Button::titleWidth(double room) const {
    const TextLayout& layout = titleLayout(room);
    return layout.isTruncated() ? room : layout.size().width;
}

bool Button::isPressedBy(const Touch& touch) const {
    const Point point = fromWindow(touch.location());
    return isShown() && (pointInside(point) || bounds().inset(-kLiftMargin, -kLiftMargin).contains(point));
}

void Button::touchBegan(const Touch& touch) {
    if (enabled_ && !pressingTouch_) {
        pressingTouch_ = touch.id();
        setAndRedraw(highlighted_, true);
        callHandler(touchDownAction_);
    }
}

void Button::touchMoved(const Touch& touch) {
    if (pressingTouch_ == touch.id()) {
        setAndRedraw(highlighted_, isPressedBy(touch));
    }
}

void Button::touchEnded(const Touch& touch) {
    const bool clicks = pressingTouch_ == touch.id() && isPressedBy(touch);
    Button::touchCancelled(touch);
    if (clicks) {
        callHandler(clickAction_);
    }
}

void Button::touchCancelled(const Touch& touch) {
    if (pressingTouch_ == touch.id()) {
        pressingTouch_.reset();
        setAndRedraw(highlighted_, false);
    }
}

}  // namespace nv::platform
