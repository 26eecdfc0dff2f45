#include "platform/views/canvas.h"

#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "platform/views/image_source.h"

namespace nv::platform {
namespace {

constexpr double kScaleTolerance = 1e-6;

/// A hairline stays one pixel thick rather than vanish.
double wholePixels(double length) {
    return std::max(1.0, std::round(length));
}

QPainterPath pathOf(const Outline& outline) {
    const Rect& rect = outline.rect;
    const double diameter = std::clamp(2 * outline.radius, 0.0, rect.size().shorterSide());
    QPainterPath path;
    const auto turn = [&](bool rounded, Point corner, Point inwards, double startAngle) {
        const QRectF circle = QRectF(toQt(corner), toQt(corner + inwards * diameter)).normalized();
        if (rounded && diameter > 0) {
            path.arcTo(circle, startAngle, -90);
        } else {
            path.lineTo(toQt(corner));
        }
    };
    path.moveTo(rect.x, rect.center().y);
    turn(outline.corners.topLeft, rect.origin(), {1, 1}, 180);
    turn(outline.corners.topRight, {rect.right(), rect.y}, {-1, 1}, 90);
    turn(outline.corners.bottomRight, {rect.right(), rect.bottom()}, {-1, -1}, 0);
    turn(outline.corners.bottomLeft, {rect.x, rect.bottom()}, {1, -1}, -90);
    path.closeSubpath();
    return path;
}

/// Qt shares a fill or a picture out among its threads by the number of rows, however few of their pixels the clip
/// lets through. For scattered damage, such as a crosshair's, the hand-over costs more than the work; low slices are
/// not shared. `draw` is given each slice of the rectangle, which is in the painter's coordinates.
template <typename Draw>
void drawInSlices(QPainter& painter, const Rect& rect, Draw draw) {
    constexpr double kSliceHeight = 24;
    const bool isScattered = rect.height > kSliceHeight && painter.clipRegion().rectCount() > 1;
    const double step = isScattered ? kSliceHeight : rect.height;
    const Rect visible =
        isScattered ? rect.intersection(fromQt(QRectF(painter.clipBoundingRect().toAlignedRect()))) : rect;
    for (double top = visible.y; top < visible.bottom(); top += step) {
        draw(QRectF(visible.x, top, visible.width, std::min(step, visible.bottom() - top)));
    }
}

void fillWholePixels(QPainter& painter, const Rect& rect, const QColor& color) {
    drawInSlices(painter, rect, [&](const QRectF& slice) { painter.fillRect(slice, color); });
}

/// Whether what the clip lets through of the outline lies clear of its corners, where it is the plain rectangle. A
/// large rounded panel is mostly painted a band at a time, and few bands reach a corner.
bool clipMissesCorners(const QPainter& painter, const Outline& outline) {
    const Rect& rect = outline.rect;
    const double radius = std::clamp(outline.radius, 0.0, rect.size().shorterSide() / 2);
    const Rect visible = rect.intersection(fromQt(painter.clipBoundingRect()));
    return (visible.y >= rect.y + radius && visible.bottom() <= rect.bottom() - radius) ||
           (visible.x >= rect.x + radius && visible.right() <= rect.right() - radius);
}

}  // namespace

QColor toQt(Color color) {
    const auto unit = [](double component) { return static_cast<float>(std::clamp(component, 0.0, 1.0)); };
    return QColor::fromRgbF(unit(color.red), unit(color.green), unit(color.blue), unit(color.alpha)).rgba64();
}

Canvas::Canvas(QPainter& painter, const QTransform& toPixels, double restingScale)
    : painter_(painter),
      pixelSpace_(painter.worldTransform()),
      toPixels_(toPixels),
      restingScale_(restingScale),
      isAtRest_(!toPixels.isRotating() && std::abs(toPixels.m11() - restingScale) < kScaleTolerance &&
                std::abs(toPixels.m22() - restingScale) < kScaleTolerance) {}

Canvas::~Canvas() {
    if (hasSaved_) {
        painter_.restore();
    }
    painter_.setWorldTransform(pixelSpace_);
}

QPainter& Canvas::painter() {
    painter_.setWorldTransform(toPixels_ * pixelSpace_);
    return painter_;
}

QPainter& Canvas::pixelPainter(Point origin) {
    if (isAtRest_) {
        const QPointF pixel = toPixels_.map(toQt(origin));
        painter_.setWorldTransform(QTransform::fromTranslate(std::round(pixel.x()), std::round(pixel.y())) *
                                   pixelSpace_);
    } else {
        painter().translate(toQt(origin));
        painter_.scale(1 / restingScale_, 1 / restingScale_);
    }
    return painter_;
}

void Canvas::fade(double opacity) {
    if (opacity < 1) {
        saveOnce();
        painter_.setOpacity(painter_.opacity() * opacity);
    }
}

void Canvas::clip(const Outline& outline) {
    saveOnce();
    const Rect prepared = prepare(outline).rect;
    painter_.setClipRect(toQt(prepared), Qt::IntersectClip);
    painter_.setWorldTransform(pixelSpace_);
}

void Canvas::fill(const Outline& outline, Color color) {
    if (color.alpha <= 0 || outline.rect.isEmpty()) {
        return;
    }
    const Outline prepared = prepare(outline);
    if (prepared.radius > 0 && !(painter_.hasClipping() && clipMissesCorners(painter_, prepared))) {
        painter_.fillPath(pathOf(prepared), toQt(color));
    } else if (isAtRest_) {
        fillWholePixels(painter_, prepared.rect, toQt(color));
    } else {
        painter_.fillRect(toQt(prepared.rect), toQt(color));
    }
}

void Canvas::stroke(const Outline& outline, double width, Color color) {
    if (width <= 0 || color.alpha <= 0 || outline.rect.isEmpty()) {
        return;
    }
    const Outline outer = prepare(outline);
    const double band = isAtRest_ ? wholePixels(width * restingScale_) : width;
    const Outline inner{outer.rect.inset(band, band), outer.radius - band, outer.corners};
    QPainterPath path = pathOf(outer);
    if (!inner.rect.isEmpty()) {
        path.addPath(pathOf(inner));
    }
    painter_.fillPath(path, toQt(color));
}

void Canvas::eraseCorners(const Outline& outline) {
    const Outline prepared = prepare(outline);
    QPainterPath outside = pathOf(prepared);
    outside.addRect(toQt(prepared.rect.inset(-2, -2)));
    painter_.setCompositionMode(QPainter::CompositionMode_DestinationOut);
    painter_.fillPath(outside, Qt::black);
    painter_.setCompositionMode(QPainter::CompositionMode_SourceOver);
}

void Canvas::drawImage(const Image& image, const Rect& rect, int frame) {
    if (!image || rect.isEmpty()) {
        return;
    }
    const QSizeF size(wholePixels(rect.width * restingScale_), wholePixels(rect.height * restingScale_));
    const QImage pixels = image.data_->pixelsFor(rect.size() * restingScale_, frame);
    QPainter& painter = pixelPainter(rect.origin());
    if (isAtRest_ && QSizeF(pixels.size()) == size) {
        // Pixel for pixel, so that a slice of the picture is drawn exactly as the whole would be.
        drawInSlices(painter, {0, 0, size.width(), size.height()},
                     [&](const QRectF& slice) { painter.drawImage(slice, pixels, slice); });
    } else {
        painter.drawImage(QRectF({}, size), pixels);
    }
}

Outline Canvas::prepare(const Outline& outline) {
    if (!isAtRest_) {
        painter();
        return outline;
    }
    painter_.setWorldTransform(pixelSpace_);
    const Rect exact = fromQt(toPixels_.mapRect(toQt(outline.rect)));
    const Point origin{std::round(exact.x), std::round(exact.y)};
    // Square shapes round each edge, to meet their neighbours; round ones their size, so that a circle stays one.
    const Size size = outline.radius > 0 ? exact.size() : Size{exact.right() - origin.x, exact.bottom() - origin.y};
    return {Rect::at(origin, {wholePixels(size.width), wholePixels(size.height)}), outline.radius * restingScale_,
            outline.corners};
}

void Canvas::saveOnce() {
    if (!std::exchange(hasSaved_, true)) {
        painter_.save();
    }
}

}  // namespace nv::platform
