#include "platform/views/view.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <typeinfo>

#include "platform/core/run_loop.h"
#include "platform/views/animation.h"
#include "platform/views/callback.h"
#include "platform/views/keyboard.h"
#include "platform/views/picture_batch.h"
#include "platform/views/renderer.h"
#include "platform/views/screen.h"
#include "platform/views/window.h"

namespace nv::platform {
namespace {

/// Repaints where a view and its subviews are at the start of the scope, and where they are at its end.
class Repaint {
public:
    explicit Repaint(const View& view) : view_(view) { Renderer::invalidateSubtree(view_); }
    Repaint(const Repaint&) = delete;
    Repaint& operator=(const Repaint&) = delete;
    ~Repaint() { Renderer::invalidateSubtree(view_); }

private:
    const View& view_;
};

auto positionIn(std::vector<std::shared_ptr<View>>& siblings, const View* view) {
    return std::ranges::find(siblings, view, &std::shared_ptr<View>::get);
}

}  // namespace

View::View(Rect frame) : frame_(frame) {}

View::~View() {
    Keyboard::forget(*this);
    for (const std::shared_ptr<View>& subview : subviews_) {
        subview->superview_ = nullptr;
    }
}

void View::addSubview(std::shared_ptr<View> view) {
    if (!view || isDescendantOf(*view)) {
        return;
    }
    const bool wasShown = view->isShown();
    view->unlinkFromSuperview();
    view->superview_ = this;
    subviews_.push_back(view);
    Renderer::invalidateSubtree(*view);
    if (view->isShown() != wasShown) {
        view->announceVisibility();
    }
}

void View::removeFromSuperview() {
    if (!superview_) {
        return;
    }
    const std::shared_ptr<View> self = *positionIn(superview_->subviews_, this);
    const bool wasShown = isShown();
    unlinkFromSuperview();
    keepUntilTurnEnds(self);
    if (wasShown) {
        announceVisibility();
    }
}

void View::unlinkFromSuperview() {
    if (superview_) {
        Renderer::invalidateSubtree(*this);
        std::vector<std::shared_ptr<View>>& siblings = std::exchange(superview_, nullptr)->subviews_;
        siblings.erase(positionIn(siblings, this));
    }
}

void View::removeAllSubviews() {
    for (const std::shared_ptr<View>& subview : std::vector(subviews_)) {
        subview->removeFromSuperview();
    }
}

void View::bringToFront() {
    if (superview_ && superview_->subviews_.back().get() != this) {
        const auto position = positionIn(superview_->subviews_, this);
        std::rotate(position, position + 1, superview_->subviews_.end());
        Renderer::invalidateSubtree(*this);
    }
}

void View::sendToBack() {
    if (superview_ && superview_->subviews_.front().get() != this) {
        const auto position = positionIn(superview_->subviews_, this);
        std::rotate(superview_->subviews_.begin(), position, position + 1);
        Renderer::invalidateSubtree(*this);
    }
}

Window* View::window() const {
    const View* root = this;
    while (root->superview_) {
        root = root->superview_;
    }
    return root->isWindow_ ? static_cast<Window*>(const_cast<View*>(root)) : nullptr;
}

bool View::isDescendantOf(const View& ancestor) const {
    return this == &ancestor || (superview_ && superview_->isDescendantOf(ancestor));
}

void View::setFrame(Rect frame) {
    if (frame == frame_) {
        return;
    }
    const Size oldSize = frame_.size();
    {
        const Repaint repaint(*this);
        Animator::willSet(*this, &Motion::frame, &Pose::frame);
        frame_ = frame;
    }
    if (frame.size() != oldSize) {
        // The view is stretched while its size animates, and that carries its subviews along.
        animate(0, [&] {
            autoresizeSubviews(oldSize);
            layoutSubviews();
        });
    }
}

void View::autoresizeSubviews(Size oldSize) {
    const Size growth{frame_.width - oldSize.width, frame_.height - oldSize.height};
    for (const std::shared_ptr<View>& subview : std::vector(subviews_)) {
        const Autoresizing follows = subview->autoresizing_;
        subview->setSize({subview->frame_.width + (follows.width ? growth.width : 0),
                          subview->frame_.height + (follows.height ? growth.height : 0)});
    }
}

void View::setOrigin(Point origin) {
    setFrame(Rect::at(origin, frame_.size()));
}

void View::setSize(Size size) {
    setFrame(Rect::at(frame_.origin(), size));
}

void View::setCenter(Point center) {
    setFrame(Rect::around(center, frame_.size()));
}

void View::setBoundsOrigin(Point origin) {
    if (origin != boundsOrigin_) {
        const Repaint repaint(*this);
        boundsOrigin_ = origin;
    }
}

void View::setScale(double scale) {
    if (scale != scale_) {
        const Repaint repaint(*this);
        Animator::willSet(*this, &Motion::scale, &Pose::scale);
        scale_ = scale;
    }
}

Point View::pointToSuperview(Point point) const {
    // Going through the centre would round the points of an unscaled view.
    return scale_ == 1 ? point - boundsOrigin_ + frame_.origin() : center() + (point - bounds().center()) * scale_;
}

Point View::pointFromSuperview(Point point) const {
    return scale_ == 1 ? point - frame_.origin() + boundsOrigin_
                       : bounds().center() + (point - center()) * (1 / scale_);
}

Point View::toWindow(Point point) const {
    return superview_ ? superview_->toWindow(pointToSuperview(point)) : pointToSuperview(point);
}

Point View::fromWindow(Point point) const {
    return pointFromSuperview(superview_ ? superview_->fromWindow(point) : point);
}

Rect View::frameInWindow() const {
    double scale = 1;
    for (const View* view = this; view; view = view->superview_) {
        scale *= view->scale_;
    }
    return Rect::at(toWindow(boundsOrigin_), frame_.size() * scale);
}

void View::setAlpha(double alpha) {
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha != alpha_) {
        const Repaint repaint(*this);
        Animator::willSet(*this, &Motion::alpha, &Pose::alpha);
        alpha_ = alpha;
    }
}

void View::setHidden(bool hidden) {
    if (hidden == hidden_) {
        return;
    }
    const bool wasShown = isShown();
    {
        const Repaint repaint(*this);
        hidden_ = hidden;
    }
    if (isShown() != wasShown) {
        announceVisibility();
    }
}

bool View::isShown() const {
    return !hidden_ && (superview_ ? superview_->isShown() : isWindow_);
}

void View::announceVisibility() {
    if (!isShown()) {
        Keyboard::resignFocus(*this);
    } else if (motion_) {
        Animator::start(*this);
    }
    visibilityChanged();
    for (const std::shared_ptr<View>& subview : std::vector(subviews_)) {
        if (!subview->hidden_) {
            subview->announceVisibility();
        }
    }
}

void View::setBackgroundColor(Color color) {
    if (std::exchange(backgroundColor_, color) != color) {
        setNeedsDisplay();
    }
}

void View::setCornerRadius(double radius, Corners corners) {
    if (radius != cornerRadius_ || corners != roundedCorners_) {
        cornerRadius_ = radius;
        roundedCorners_ = corners;
        setNeedsDisplay();
    }
}

void View::setBorder(double width, Color color) {
    if (width != borderWidth_ || color != borderColor_) {
        borderWidth_ = width;
        borderColor_ = color;
        setNeedsDisplay();
    }
}

void View::setClipsToBounds(bool clips) {
    if (clips != clips_) {
        const Repaint repaint(*this);
        clips_ = clips;
    }
}

void View::playScaleKeyframes(std::vector<double> scales, double duration) {
    if (!scales.empty() && duration > 0) {
        const Repaint repaint(*this);
        Animator::start(*this).scaleKeyframes = {std::move(scales), uptime(), duration};
    }
}

void View::startRotating(double secondsPerTurn) {
    if (secondsPerTurn > 0) {
        const Repaint repaint(*this);
        Animator::start(*this).rotation = {0, uptime(), secondsPerTurn};
    }
}

void View::onTap(std::function<void()> handler) {
    tapHandler_ = std::move(handler);
}

void View::onPan(std::function<void(const Pan&)> handler) {
    panHandler_ = std::move(handler);
}

bool View::pointInside(Point point) const {
    return bounds().contains(point);
}

View* View::hitTest(Point point) {
    if (hidden_ || !interactive_ || alpha_ < kLeastVisibleAlpha || !pointInside(point)) {
        return nullptr;
    }
    for (auto subview = subviews_.rbegin(); subview != subviews_.rend(); ++subview) {
        if (View* hit = (*subview)->hitTest((*subview)->pointFromSuperview(point))) {
            return hit;
        }
    }
    return this;
}

std::string View::className() const {
    const char* mangled = typeid(*this).name();
    const std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, nullptr),
                                                                &std::free);
    std::string name = demangled ? demangled.get() : mangled;
    name = name.substr(0, name.find('<'));
    return name.substr(name.rfind(':') + 1);
}

ViewContent View::content() const {
    return {};
}

void View::draw(Canvas&) const {}

void View::drawOverSubviews(Canvas&) const {}

void View::listPictures(PictureBatch&) const {}

PictureBatch View::everyPicture() const {
    double scale = Screen::density();
    for (const View* ancestor = superview_; ancestor; ancestor = ancestor->superview_) {
        scale *= ancestor->scale_ > 0 ? ancestor->scale_ : 1;
    }
    PictureBatch batch;
    Renderer::listEveryPicture(*this, scale, batch);
    return batch;
}

void View::preparePicturesAhead() const {
    everyPicture().prepareAhead();
}

bool View::arePicturesArriving() const {
    return everyPicture().isAnyArriving();
}

void View::setNeedsDisplay() {
    Renderer::invalidateContent(*this);
}

void View::touchBegan(const Touch&) {}

void View::touchMoved(const Touch&) {}

void View::touchEnded(const Touch&) {}

void View::touchCancelled(const Touch&) {}

bool View::acceptsTapGesture(Point) {
    return tapHandler_ != nullptr;
}

void View::handleTapGesture(Point) {
    callHandler(tapHandler_);
}

bool View::acceptsPanGesture(Point) const {
    return panHandler_ != nullptr;
}

void View::handlePanGesture(const Pan& pan) {
    callHandler(panHandler_, pan);
}

bool View::wheelTurned(Point, Point) {
    return false;
}

}  // namespace nv::platform
