#pragma once

#include <QImage>
#include <QPainter>

#include "arena.h"

namespace demo {

inline constexpr QColor kCyan{0x4d, 0xe3, 0xff};
inline constexpr QColor kCoral{0xff, 0x5d, 0x73};
inline constexpr QColor kAmber{0xff, 0xc2, 0x4b};
inline constexpr QColor kViolet{0xb0, 0x8c, 0xff};
inline constexpr QColor kMint{0x5c, 0xf2, 0xb4};
inline constexpr QColor kNight{0x09, 0x0d, 0x22};
inline constexpr QColor kWhite{0xff, 0xff, 0xff};

inline QColor faded(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

/// Paints the world as seen at a slant from behind the hero.
class ArenaPainter {
public:
    explicit ArenaPainter(const Arena::State& state) : state_(state) {}

    void paint(QPainter& painter, QSize window, double density);

private:
    QPointF project(QPointF floor) const;
    void paintBackdrop(QPainter& painter, QSize window, double density);
    void paintFloor(QPainter& painter) const;
    void paintBodies(QPainter& painter) const;
    void paintEffects(QPainter& painter) const;
    void paintFloorRing(QPainter& painter, QPointF center, double radius, const QPen& pen) const;

    const Arena::State& state_;
    /// Gradients are slow to fill, so the backdrop is kept as a picture.
    QImage backdrop_;
    QPointF heroOnScreen_;
    double zoom_ = 1;
};

}  // namespace demo
