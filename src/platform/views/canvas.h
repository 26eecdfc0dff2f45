#pragma once

#include <QColor>
#include <QPainter>
#include <QRectF>

#include "platform/core/color.h"
#include "platform/core/geometry.h"
#include "platform/views/image.h"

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

/// What a view draws on, in its own coordinates.
class Canvas {
public:
    explicit Canvas(QPainter& painter) : painter_(painter) {}

    /// The pen and the brush may be changed freely; anything else must be put back.
    QPainter& painter() { return painter_; }

    /// Fills the rectangle, rounded by the radius.
    void fill(const Rect& rect, Color color, double radius = 0);

    /// Stretches the picture over the rectangle. `frame` picks the frame of an animated one.
    void drawImage(const Image& image, const Rect& rect, int frame = 0);

private:
    QPainter& painter_;
};

}  // namespace nv::platform
