#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/color.h"
#include "platform/core/geometry.h"
#include "platform/core/lifetime.h"

namespace nv::platform {

class Canvas;
class Motion;
class PictureBatch;
class TextInput;
class Touch;
class Window;

struct Corners {
    bool topLeft = false;
    bool topRight = false;
    bool bottomLeft = false;
    bool bottomRight = false;

    static constexpr Corners all() { return {true, true, true, true}; }

    friend constexpr bool operator==(Corners, Corners) = default;
};

/// Which of a view's lengths follow its superview's size.
struct Autoresizing {
    bool width = false;
    bool height = false;
};

enum class PanState { Began, Changed, Ended, Cancelled };

/// One step of a drag, in the window's coordinates.
struct Pan {
    PanState state = PanState::Began;
    Point location;
    /// Since touch-down.
    Point translation;
    /// Since the previous step; for the first one, since touch-down.
    Point delta;
};

/// What a player sees of a view, for scripts and tests. The first text and the first picture are the main ones.
struct ViewContent {
    std::vector<std::string> texts;
    std::vector<std::string> pictures;
};

/// A rectangle of the overlay. A view owns its subviews, and a removed view lives until the turn ends, so a panel
/// may be dropped inside its own callback. Setting any property repaints what it changes.
class View : public virtual Tracked, public std::enable_shared_from_this<View> {
public:
    /// A view with less alpha than this is neither seen nor touched.
    static constexpr double kLeastVisibleAlpha = 0.01;

    explicit View(Rect frame = {});
    ~View() override;

    // Hierarchy

    /// Makes a subview on top of the others. The pointer is good while the subview stays in a hierarchy.
    template <typename T = View, typename... Arguments>
    T* add(Arguments&&... arguments) {
        auto view = std::make_shared<T>(std::forward<Arguments>(arguments)...);
        T* pointer = view.get();
        addSubview(std::move(view));
        return pointer;
    }

    /// Puts the view on top, taking it from wherever it was.
    void addSubview(std::shared_ptr<View> view);
    void removeFromSuperview();
    void removeAllSubviews();
    void bringToFront();
    void sendToBack();

    View* superview() const { return superview_; }
    /// Back to front.
    const std::vector<std::shared_ptr<View>>& subviews() const { return subviews_; }
    Window* window() const;
    bool isDescendantOf(const View& ancestor) const;

    // Geometry

    /// In the superview's coordinates, before the scale.
    Rect frame() const { return frame_; }
    void setFrame(Rect frame);
    void setOrigin(Point origin);
    void setSize(Size size);
    Point center() const { return frame_.center(); }
    void setCenter(Point center);
    /// The view's own rectangle in its own coordinates. The origin is a scroll view's content offset, else zero.
    Rect bounds() const { return Rect::at(boundsOrigin_, frame_.size()); }

    /// Scales the view and its subviews about the centre, for drawing and hit testing alike.
    double scale() const { return scale_; }
    void setScale(double scale);
    void setAutoresizing(Autoresizing autoresizing) { autoresizing_ = autoresizing; }

    Point toWindow(Point point) const;
    Point fromWindow(Point point) const;
    Rect frameInWindow() const;

    // Appearance

    double alpha() const { return alpha_; }
    void setAlpha(double alpha);
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden);
    /// In a window, with nothing hidden on the way up.
    bool isShown() const;
    Color backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(Color color);
    double cornerRadius() const { return cornerRadius_; }
    Corners roundedCorners() const { return roundedCorners_; }
    /// Rounds the background and the border, and the content of a view that clips.
    void setCornerRadius(double radius, Corners corners = Corners::all());
    double borderWidth() const { return borderWidth_; }
    void setBorder(double width, Color color);
    bool clipsToBounds() const { return clips_; }
    void setClipsToBounds(bool clips);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    // Animations that change no property. See also animate().

    /// Shows the view at each of the scales in turn, evenly spread over the duration.
    void playScaleKeyframes(std::vector<double> scales, double duration);
    void startRotating(double secondsPerTurn);

    /// Decodes the pictures that the view and its subviews, hidden or not, would draw at their present frames, on
    /// other threads while the game runs, so that they are ready when the view first shows them.
    void preparePicturesAhead() const;
    /// Whether any of those pictures is still being decoded, so that drawing it now would wait for it.
    bool arePicturesArriving() const;

    // Touches

    /// A view that is not interactive passes touches on, and so do its subviews.
    bool isInteractive() const { return interactive_; }
    void setInteractive(bool interactive) { interactive_ = interactive; }

    /// The view's tap and pan recognizers; an empty handler removes one.
    void onTap(std::function<void()> handler);
    void onPan(std::function<void(const Pan&)> handler);

    /// Both take a point in the view's own coordinates. A subview is hit only where its superview is.
    virtual bool pointInside(Point point) const;
    View* hitTest(Point point);

    // Inspection

    /// The name of the most derived class, without its namespace.
    virtual std::string className() const;
    virtual ViewContent content() const;

protected:
    /// Called after the size has changed.
    virtual void layoutSubviews() {}

    /// Draws the content over the background and under the subviews.
    virtual void draw(Canvas& canvas) const;
    virtual void drawOverSubviews(Canvas& canvas) const;
    /// What draw may touch: the bounds, unless the content sticks out.
    virtual Rect drawnRect() const { return bounds(); }
    /// How many things draw lays over one another. A translucent view with more than one is painted as a group.
    virtual int drawnLayerCount() const { return 0; }
    /// The pictures that draw uses, so that they can be decoded together beforehand.
    virtual void listPictures(PictureBatch& batch) const;
    void setNeedsDisplay();

    void setBoundsOrigin(Point origin);

    /// The touches that began on this view. Each gets one begin, and one end or cancellation.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);

    /// A control beats the tap recognizers of its ancestors.
    virtual bool isControl() const { return false; }
    /// Whether the drag of a touch that began here is the view's own, so that no pan or scroll view takes it over.
    virtual bool keepsDrag() const { return false; }

    /// The gestures of touches that began here or on a descendant; by default those of onTap and onPan. The deepest
    /// view that accepts one gets it. A tap's location is in the view's own coordinates.
    virtual bool acceptsTapGesture(Point location);
    virtual void handleTapGesture(Point location);
    virtual bool acceptsPanGesture(Point translation) const;
    virtual void handlePanGesture(const Pan& pan);
    /// Asked when a finger lands here or on a descendant. True keeps that touch from pressing or tapping anything.
    virtual bool absorbsTouchDown() { return false; }

    /// The wheel turned over a point of the view; a positive delta, in points, moves the content right or down.
    /// False passes it to the superview.
    virtual bool wheelTurned(Point location, Point delta);

    /// Not null for a view that can take the keyboard.
    virtual TextInput* textInput() { return nullptr; }

    /// Called when the view or an ancestor has been shown or hidden, or has entered or left a window.
    virtual void visibilityChanged() {}

private:
    friend class Animator;
    friend class Keyboard;
    friend class Renderer;
    friend class TouchRouter;
    friend class Window;

    Point pointToSuperview(Point point) const;
    Point pointFromSuperview(Point point) const;
    void autoresizeSubviews(Size oldSize);
    void unlinkFromSuperview();
    void announceVisibility();
    /// Hidden or not, at their present frames.
    PictureBatch everyPicture() const;

    View* superview_ = nullptr;
    std::vector<std::shared_ptr<View>> subviews_;
    Rect frame_;
    Point boundsOrigin_;
    double scale_ = 1;
    double alpha_ = 1;
    Color backgroundColor_;
    Color borderColor_;
    double borderWidth_ = 0;
    double cornerRadius_ = 0;
    Corners roundedCorners_;
    Autoresizing autoresizing_;
    bool hidden_ = false;
    bool clips_ = false;
    bool interactive_ = true;
    bool isWindow_ = false;
    int tag_ = 0;
    std::function<void()> tapHandler_;
    std::function<void(const Pan&)> panHandler_;
    /// Only while the view animates.
    std::unique_ptr<Motion> motion_;
};

/// Runs `changes` now and eases the alphas, frames and scales that it sets over the duration. The properties hold
/// their end values from the start. The completion runs after the duration; guard it if it captures a view.
void animate(double duration, const std::function<void()>& changes, std::function<void()> completion = {});

}  // namespace nv::platform
