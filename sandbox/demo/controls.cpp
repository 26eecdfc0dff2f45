#include "controls.h"

#include <QPainterPath>
#include <algorithm>
#include <numbers>

#include "arena_painter.h"

namespace demo {

struct AbilityButton {
    Ability ability;
    /// As fractions of the window. The default configuration is written to these places.
    QPointF center;
    double radius;
    QColor color;
};

namespace {

constexpr AbilityButton kButtons[] = {
    {Ability::Fire, {0.88, 0.76}, 72, kCoral},  {Ability::Volley, {0.76, 0.86}, 50, kAmber},
    {Ability::Nova, {0.78, 0.64}, 50, kViolet}, {Ability::Shield, {0.89, 0.52}, 50, kMint},
    {Ability::Dash, {0.66, 0.88}, 42, kCyan},
};

constexpr QPointF kStickCenter{0.16, 0.72};
constexpr double kStickRadius = 112;
constexpr double kStickTravel = 70;
constexpr double kKnobRadius = 46;
/// The smallest window, in design units, in which no controls overlap.
constexpr QSizeF kDesignSize{940, 750};
constexpr double kTurnPerWindowWidth = 2 * std::numbers::pi;
constexpr double kAimThreshold = 20;
constexpr double kFingerRadius = 26;
constexpr double kRippleTime = 0.4;

/// Strokes within 20 units of the origin.
QPainterPath iconOf(Ability ability) {
    QPainterPath icon;
    const auto spokes = [&](int count, double inner, double outer) {
        for (int spoke = 0; spoke < count; ++spoke) {
            const QPointF direction = rotated(kAhead, 2 * std::numbers::pi * spoke / count);
            icon.addPolygon(QList{direction * inner, direction * outer});
        }
    };
    switch (ability) {
        case Ability::Fire:
            icon.addEllipse({0, 0}, 15, 15);
            icon.addEllipse({0, 0}, 1, 1);
            spokes(4, 10, 22);
            break;
        case Ability::Volley:
            for (const double angle : {-0.55, 0.0, 0.55}) {
                icon.addPolygon(
                    QList{QPointF(0, 22) + rotated({0, -12}, angle), QPointF(0, 22) + rotated({0, -40}, angle)});
            }
            break;
        case Ability::Nova:
            icon.addEllipse({0, 0}, 7, 7);
            spokes(8, 15, 21);
            break;
        case Ability::Shield:
            icon.addPolygon(QList<QPointF>{{-16, -13}, {0, -19}, {16, -13}});
            icon.quadTo(17, 12, 0, 21);
            icon.quadTo(-17, 12, -16, -13);
            break;
        case Ability::Dash:
            icon.addPolygon(QList<QPointF>{{-14, -14}, {-1, 0}, {-14, 14}});
            icon.addPolygon(QList<QPointF>{{3, -14}, {16, 0}, {3, 14}});
            break;
    }
    return icon;
}

void paintDisc(QPainter& painter, QPointF center, double radius, const QBrush& brush, const QPen& pen = Qt::NoPen) {
    painter.setPen(pen);
    painter.setBrush(brush);
    painter.drawEllipse(center, radius, radius);
}

QPen roundPen(const QColor& color, double width) {
    return {color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin};
}

}  // namespace

void Controls::press(int id, QPointF position) {
    Finger finger{.button = buttonAt(position), .start = position, .position = position};
    if (finger.button) {
        finger.role = Role::Button;
        // The volley is aimed by dragging, and goes off when the finger lifts.
        if (finger.button->ability != Ability::Volley) {
            arena_.use(finger.button->ability);
        }
    } else if (position.x() >= window_.width() / 2) {
        finger.role = Role::View;
    } else if (length(position - place(kStickCenter)) < 2 * kStickRadius * unit()) {
        finger.role = Role::Stick;
    }
    fingers_[id] = finger;
}

void Controls::move(int id, QPointF position) {
    if (const auto found = fingers_.find(id); found != fingers_.end()) {
        Finger& finger = found->second;
        if (finger.role == Role::View) {
            arena_.turn((position - finger.position).x() / window_.width() * kTurnPerWindowWidth);
        }
        finger.position = position;
    }
}

void Controls::release(int id) {
    const auto lifted = fingers_.extract(id);
    if (!lifted) {
        return;
    }
    const Finger& finger = lifted.mapped();
    if (finger.button && finger.button->ability == Ability::Volley) {
        const QPointF drag = finger.position - finger.start;
        arena_.use(Ability::Volley, length(drag) > kAimThreshold * unit() ? drag : kAhead);
    }
    ripples_.push_back({finger.position});
}

void Controls::releaseAll() {
    fingers_.clear();
}

void Controls::advance(double seconds) {
    arena_.steer(stick());
    if (isHeld(Ability::Fire)) {
        arena_.use(Ability::Fire);
    }
    for (Ripple& ripple : ripples_) {
        ripple.age += seconds;
    }
    std::erase_if(ripples_, [](const Ripple& ripple) { return ripple.age >= kRippleTime; });
}

void Controls::paint(QPainter& painter) const {
    paintStick(painter);
    for (const AbilityButton& button : kButtons) {
        paintButton(painter, button);
    }
    paintFingers(painter);
}

double Controls::unit() const {
    return std::min(window_.width() / kDesignSize.width(), window_.height() / kDesignSize.height());
}

QPointF Controls::place(QPointF fraction) const {
    return {fraction.x() * window_.width(), fraction.y() * window_.height()};
}

QPointF Controls::stick() const {
    for (const auto& [id, finger] : fingers_) {
        if (finger.role == Role::Stick) {
            const QPointF offset = (finger.position - place(kStickCenter)) / (kStickTravel * unit());
            return withLength(offset, std::min(1.0, length(offset)));
        }
    }
    return {};
}

const AbilityButton* Controls::buttonAt(QPointF position) const {
    const auto* found = std::ranges::find_if(kButtons, [&](const AbilityButton& button) {
        return length(position - place(button.center)) <= button.radius * unit();
    });
    return found != std::end(kButtons) ? found : nullptr;
}

bool Controls::isHeld(Ability ability) const {
    return std::ranges::any_of(fingers_, [ability](const auto& entry) {
        return entry.second.button && entry.second.button->ability == ability;
    });
}

void Controls::paintStick(QPainter& painter) const {
    painter.save();
    painter.translate(place(kStickCenter));
    painter.scale(unit(), unit());
    paintDisc(painter, {}, kStickRadius, faded(kNight, 0.5), QPen(faded(kCyan, 0.5), 2.5));
    paintDisc(painter, {}, kStickTravel, faded(kCyan, 0.06), QPen(faded(kCyan, 0.15), 1.5));
    painter.setPen(roundPen(faded(kWhite, 0.5), 3));
    for (int side = 0; side < 4; ++side) {
        painter.drawPolyline(QPolygonF(QList<QPointF>{{-9, -87}, {0, -96}, {9, -87}}));
        painter.rotate(90);
    }
    const QPointF knob = stick() * kStickTravel;
    QRadialGradient shine(knob + QPointF(-12, -16), 1.5 * kKnobRadius);
    shine.setStops({{0, QColor(0xb9, 0xf4, 0xff)}, {0.5, QColor(0x3b, 0xb4, 0xe6)}, {1, QColor(0x1a, 0x55, 0xa0)}});
    paintDisc(painter, knob, kKnobRadius, shine, QPen(faded(kWhite, 0.6), 2));
    painter.restore();
}

void Controls::paintButton(QPainter& painter, const AbilityButton& button) const {
    constexpr double kRadius = 46;
    constexpr double kFullPie = 360 * 16;
    const bool isDown = isHeld(button.ability);
    const double scale = unit() * button.radius / kRadius * (isDown ? 0.94 : 1);
    painter.save();
    painter.translate(place(button.center));
    painter.scale(scale, scale);
    QRadialGradient face({0, 0}, kRadius);
    face.setStops({{0.3, faded(button.color, isDown ? 0.75 : 0.1)}, {1, faded(button.color, isDown ? 0.9 : 0.4)}});
    paintDisc(painter, {}, kRadius, faded(kNight, 0.65));
    paintDisc(painter, {}, kRadius, face, QPen(button.color, 2));
    painter.strokePath(iconOf(button.ability), roundPen(kWhite, 3.5));
    if (button.ability != Ability::Fire) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(faded(kNight, 0.6));
        painter.drawPie(QRectF(-kRadius, -kRadius, 2 * kRadius, 2 * kRadius), qRound(kFullPie / 4),
                        qRound(kFullPie * arena_.recharge(button.ability)));
    }
    painter.restore();
}

void Controls::paintFingers(QPainter& painter) const {
    const double radius = kFingerRadius * unit();
    for (const auto& [id, finger] : fingers_) {
        painter.setPen(roundPen(faded(kWhite, 0.35), 4 * unit()));
        painter.drawLine(finger.start, finger.position);
        paintDisc(painter, finger.start, radius / 5, faded(kWhite, 0.7));
        paintDisc(painter, finger.position, radius, faded(kWhite, 0.3), QPen(kWhite, 3 * unit()));
    }
    for (const Ripple& ripple : ripples_) {
        const double spent = ripple.age / kRippleTime;
        paintDisc(painter, ripple.position, radius * (1 + spent), Qt::NoBrush,
                  QPen(faded(kWhite, 0.7 * (1 - spent)), 2 * unit()));
    }
}

}  // namespace demo
