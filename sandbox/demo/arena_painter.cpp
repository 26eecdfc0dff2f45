#include "arena_painter.h"

#include <algorithm>
#include <numbers>

namespace demo {
namespace {

/// How much the slant shortens the floor.
constexpr double kSlant = 0.62;
constexpr double kGridStep = 100;
constexpr double kHoverHeight = 26;
/// The side of the square with the area of a window that is drawn at zoom 1.
constexpr double kReferenceSide = 1000;
constexpr int kRimLights = 36;

void fill(QPainter& painter, const QColor& color, std::initializer_list<QPointF> corners) {
    painter.setBrush(color);
    painter.drawPolygon(corners.begin(), static_cast<int>(corners.size()));
}

void glow(QPainter& painter, QPointF center, double radius, const QColor& color, double flatten = 1) {
    QRadialGradient gradient({0.5, 0.5}, 0.5);
    gradient.setCoordinateMode(QGradient::ObjectMode);
    gradient.setStops({{0, color}, {0.45, faded(color, color.alphaF() * 0.35)}, {1, faded(color, 0)}});
    painter.setBrush(gradient);
    painter.drawEllipse(center, radius, radius * flatten);
}

// The figures stand on the origin. `phase` moves them gently.

void paintCrystal(QPainter& painter, double phase) {
    glow(painter, {}, 85, faded(kViolet, 0.45 + 0.1 * std::sin(phase)), kSlant);
    fill(painter, {0x4a, 0x35, 0xa8}, {{-14, 2}, {-36, -22}, {-36, -50}, {-14, -34}});
    fill(painter, {0x8d, 0x6f, 0xf0}, {{12, 4}, {14, -26}, {33, -40}, {34, -15}});
    fill(painter, {0x6a, 0x4d, 0xd6}, {{0, 10}, {-17, 0}, {-22, -68}, {0, -104}});
    fill(painter, kViolet, {{0, 10}, {17, 0}, {22, -68}, {0, -104}});
    fill(painter, {0xe6, 0xda, 0xff}, {{0, -104}, {22, -68}, {0, -58}});
    fill(painter, {0x9d, 0x80, 0xf7}, {{0, -104}, {-22, -68}, {0, -58}});
}

void paintDrone(QPainter& painter, double phase) {
    glow(painter, {}, 34, faded(kNight, 0.9), kSlant);
    painter.translate(0, -kHoverHeight - 8 + 4 * std::sin(phase));
    glow(painter, {}, 52, faded(kCoral, 0.4));
    fill(painter, {0x8c, 0x21, 0x4a}, {{-34, -9}, {0, -4}, {34, -9}, {17, 11}, {0, 25}, {-17, 11}});
    fill(painter, kCoral, {{0, -22}, {20, -7}, {13, 12}, {-13, 12}, {-20, -7}});
    fill(painter, {0xff, 0x9c, 0xa6}, {{0, -22}, {20, -7}, {-20, -7}});
    painter.setBrush(kNight);
    painter.drawRoundedRect(QRectF(-11, -4, 22, 10), 5, 5);
    painter.setBrush(kAmber);
    painter.drawEllipse(QPointF(4 * std::cos(phase), 1), 3.5, 3.5);
}

void paintHero(QPainter& painter, double phase) {
    glow(painter, {}, 110, faded(kCyan, 0.35), kSlant);
    glow(painter, {0, 8}, 44, faded(kNight, 0.9), kSlant);
    painter.translate(0, -kHoverHeight + 2 * std::sin(phase));
    for (const double side : {-1, 1}) {
        glow(painter, {side * 13, 26}, 15, kAmber, 1.5);
        fill(painter, {0x1f, 0x8f, 0xc9}, {{side * 8, -14}, {side * 38, 10}, {side * 42, 27}, {side * 8, 17}});
        fill(painter, kCyan, {{side * 33, 6}, {side * 37, -16}, {side * 42, 27}, {side * 34, 24}});
        fill(painter, side < 0 ? QColor(0xb4, 0xd4, 0xee) : kWhite,
             {{0, -44}, {side * 17, 4}, {side * 13, 22}, {0, 16}});
    }
    fill(painter, {0x12, 0x3c, 0x78}, {{0, -22}, {7, -2}, {0, 7}, {-7, -2}});
}

}  // namespace

void ArenaPainter::paint(QPainter& painter, QSize window, double density) {
    heroOnScreen_ = {window.width() * 0.5, window.height() * 0.58};
    zoom_ = std::sqrt(1.0 * window.width() * window.height()) / kReferenceSide;
    paintBackdrop(painter, window, density);
    paintFloor(painter);
    paintBodies(painter);
    paintEffects(painter);
}

QPointF ArenaPainter::project(QPointF floor) const {
    const QPointF seen = rotated(floor - state_.hero, -state_.heading) * zoom_;
    return heroOnScreen_ + QPointF(seen.x(), seen.y() * kSlant);
}

void ArenaPainter::paintBackdrop(QPainter& painter, QSize window, double density) {
    if (backdrop_.size() != window * density) {
        backdrop_ = QImage(window * density, QImage::Format_RGB32);
        backdrop_.setDevicePixelRatio(density);
        QRadialGradient light({0.5, 0.55}, 0.75);
        light.setCoordinateMode(QGradient::ObjectMode);
        light.setStops({{0, QColor(0x22, 0x3f, 0x74)}, {0.55, QColor(0x17, 0x1f, 0x4d)}, {1, kNight}});
        QPainter(&backdrop_).fillRect(QRect({}, window), light);
    }
    painter.drawImage(0, 0, backdrop_);
}

void ArenaPainter::paintFloor(QPainter& painter) const {
    painter.setPen(QPen(faded(kCyan, 0.11), 0));
    for (double offset = kGridStep - Arena::kRadius; offset < Arena::kRadius; offset += kGridStep) {
        const double reach = std::sqrt(Arena::kRadius * Arena::kRadius - offset * offset);
        for (const double angle : {0.0, std::numbers::pi / 3, -std::numbers::pi / 3}) {
            painter.drawLine(project(rotated({-reach, offset}, angle)), project(rotated({reach, offset}, angle)));
        }
    }
    paintFloorRing(painter, {}, 2 * kGridStep, QPen(faded(kCyan, 0.14), 10 * zoom_));
    paintFloorRing(painter, {}, 2.3 * kGridStep, QPen(faded(kCyan, 0.4), 0));
    paintFloorRing(painter, {}, Arena::kRadius, QPen(faded(kCyan, 0.7), 0));
    painter.setPen(QPen(faded(kCyan, 0.55), 5 * zoom_));
    for (int light = 0; light < kRimLights; ++light) {
        const QPointF foot = project(rotated(kAhead * Arena::kRadius, 2 * std::numbers::pi * light / kRimLights));
        painter.drawLine(foot, foot + kAhead * kHoverHeight * zoom_);
    }
}

void ArenaPainter::paintBodies(QPainter& painter) const {
    struct Body {
        QPointF place;
        void (*paint)(QPainter&, double phase);
        double phase;
    };
    std::vector<Body> bodies;
    const auto add = [&](QPointF floor, auto paint) {
        bodies.push_back({project(floor), paint, 3 * state_.time + static_cast<double>(bodies.size())});
    };
    add(state_.hero, paintHero);
    std::ranges::for_each(state_.crystals, [&](QPointF floor) { add(floor, paintCrystal); });
    std::ranges::for_each(state_.drones, [&](QPointF floor) { add(floor, paintDrone); });
    std::ranges::sort(bodies, {}, [](const Body& body) { return body.place.y(); });

    painter.setPen(Qt::NoPen);
    for (const Body& body : bodies) {
        painter.save();
        painter.translate(body.place);
        painter.scale(zoom_, zoom_);
        body.paint(painter, body.phase);
        painter.restore();
    }
}

void ArenaPainter::paintEffects(QPainter& painter) const {
    constexpr double kTailTime = 0.035;
    const QPointF lift = kAhead * kHoverHeight * zoom_;
    for (const Arena::Bolt& bolt : state_.bolts) {
        const QLineF streak(project(bolt.position) + lift, project(bolt.position + bolt.velocity * kTailTime) + lift);
        painter.setPen(QPen(faded(kAmber, 0.4), 13 * zoom_, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(streak);
        painter.setPen(QPen(kAmber.lighter(), 4 * zoom_, Qt::SolidLine, Qt::RoundCap));
        painter.drawLine(streak);
    }
    for (const Arena::Blast& blast : state_.blasts) {
        const double left = 1 - blast.age / Arena::kBlastTime;
        paintFloorRing(painter, blast.position, blast.radius * (1 - left * left * left),
                       QPen(faded(blast.isFriendly ? kViolet : kCoral, left), 16 * left * zoom_));
    }
    if (state_.shieldTime > 0) {
        const double strength = std::min(1.0, state_.shieldTime);
        painter.setPen(QPen(faded(kMint, 0.8 * strength), 3 * zoom_));
        painter.setBrush(faded(kMint, 0.14 * strength));
        painter.drawEllipse(heroOnScreen_ + lift, 66 * zoom_, 66 * zoom_);
    }
}

void ArenaPainter::paintFloorRing(QPainter& painter, QPointF center, double radius, const QPen& pen) const {
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(project(center), radius * zoom_, radius * zoom_ * kSlant);
}

}  // namespace demo
