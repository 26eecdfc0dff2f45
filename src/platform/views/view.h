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
class TextInput;
class Touch;
class Window;

struct Corners {
    bool topLeft = false;
    bool topRight = false;
    bool bottomLeft = false;
    bool bottomRight = false;

    static constexpr Corners all() { return {true, true, true, true}; }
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

    View* superview() const;
    /// Back to front.
    const std::vector<std::shared_ptr<View>>& subviews() const;
    Window* window() const;
    bool isDescendantOf(const View& ancestor) const;

    // Geometry

    /// In the superview's coordinates, before the scale.
    Rect frame() const;
    void setFrame(Rect frame);
    void setOrigin(Point origin);
    void setSize(Size size);
    Point center() const;
    void setCenter(Point center);
    /// The view's own rectangle in its own coordinates. The origin is a scroll view's content offset, else zero.
    Rect bounds() const;

    /// Scales the view and its subviews about the centre, for drawing and hit testing alike.
    double scale() const;
    void setScale(double scale);
    void setAutoresizing(Autoresizing autoresizing);

    Point toWindow(Point point) const;
    Point fromWindow(Point point) const;
    Rect frameInWindow() const;

    // Appearance

    double alpha() const;
    void setAlpha(double alpha);
    bool isHidden() const;
    void setHidden(bool hidden);
    /// In a window, with nothing hidden on the way up.
    bool isShown() const;
    Color backgroundColor() const;
    void setBackgroundColor(Color color);
    /// Rounds the background and the border, and the content of a view that clips.
    void setCornerRadius(double radius, Corners corners = Corners::all());
    void setBorder(double width, Color color);
    bool clipsToBounds() const;
    void setClipsToBounds(bool clips);
    int tag() const;
    void setTag(int tag);

    // Animations that change no property. See also animate().

    /// Shows the view at each of the scales in turn, evenly spread over the duration.
    void playScaleKeyframes(std::vector<double> scales, double duration);
    void startRotating(double secondsPerTurn);
    void stopRotating();

    // Touches

    /// A view that is not interactive passes touches on, and so do its subviews.
    bool isInteractive() const;
    void setInteractive(bool interactive);

    /// The view's tap and pan recognizers; an empty handler removes one.
    void onTap(std::function<void()> handler);
    void onPan(std::function<void(const Pan&)> handler);

    /// Both take a point in the view's own coordinates.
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
    void setNeedsDisplay();

    /// The touches that began on this view. Each gets one begin, and one end or cancellation.
    virtual void touchBegan(const Touch& touch);
    virtual void touchMoved(const Touch& touch);
    virtual void touchEnded(const Touch& touch);
    virtual void touchCancelled(const Touch& touch);

    /// A control beats the tap recognizers of its ancestors.
    virtual bool isControl() const { return false; }
    /// Whether the drag of a touch that began here is the view's own, so that no pan or scroll view takes it over.
    virtual bool keepsDrag() const { return false; }

    /// The wheel turned over a point of the view; a positive delta, in points, moves the content right or down.
    /// False passes it to the superview.
    virtual bool wheelTurned(Point location, Point delta);

    /// Not null for a view that can take the keyboard.
    virtual TextInput* textInput() { return nullptr; }

    /// Called when the view or an ancestor has been shown or hidden, or has entered or left a window.
    virtual void visibilityChanged() {}
};

/// Runs `changes` now and eases the alphas, frames and scales that it sets over the duration. The properties hold
/// their end values from the start. The completion runs after the duration; guard it if it captures a view.
void animate(double duration, const std::function<void()>& changes, std::function<void()> completion = {});

}  // namespace nv::platform
