#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

#include "platform/core/color.h"
#include "platform/core/geometry.h"
#include "platform/views/image.h"
#include "platform/views/view.h"

/// Internal to the platform layer.
namespace nv::platform {

inline QPointF toQt(Point point) {
    return {point.x, point.y};
}
inline QRectF toQt(const Rect& rect) {
    return {rect.x, rect.y, rect.width, rect.height};
}
inline Rect fromQt(const QRectF& rect) {
    return {rect.x(), rect.y(), rect.width(), rect.height()};
}
QColor toQt(Color color);

/// A rectangle with rounded corners.
struct Outline {
    Rect rect;
    double radius = 0;
    Corners corners = Corners::all();
};

/// What a view draws on, in its own coordinates. At rest, shapes and pictures are aligned with the pixels, so that
/// edges are sharp and neighbours meet without a seam.
class Canvas {
public:
    /// The painter's coordinates are pixels. `restingScale` is the pixels per point when nothing animates.
    Canvas(QPainter& painter, const QTransform& toPixels, double restingScale);
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;
    ~Canvas();

    /// In the view's coordinates until the next call of this canvas. The pen and the brush may be changed freely;
    /// anything else must be put back.
    QPainter& painter();

    double restingScale() const { return restingScale_; }

    /// For what is prepared at the resting scale: the painter in such pixels, counted from the point.
    QPainter& pixelPainter(Point origin);

    /// Makes whatever is drawn from now on more transparent.
    void fade(double opacity);
    /// Confines whatever the painter draws, until this canvas ends, to the outline's rectangle.
    void clip(const Outline& outline);

    void fill(const Outline& outline, Color color);
    /// Draws a band along the inside of the outline.
    void stroke(const Outline& outline, double width, Color color);
    /// Clears what lies between the outline and its rectangle.
    void eraseCorners(const Outline& outline);

    /// Stretches the picture over the rectangle. `frame` picks the frame of an animated one.
    void drawImage(const Image& image, const Rect& rect, int frame = 0);

private:
    /// Sets the painter up for the outline, and gives it in the painter's coordinates.
    Outline prepare(const Outline& outline);
    void saveOnce();

    QPainter& painter_;
    QTransform pixelSpace_;
    QTransform toPixels_;
    double restingScale_;
    bool isAtRest_;
    bool hasSaved_ = false;
};

}  // namespace nv::platform
