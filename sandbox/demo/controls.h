#pragma once

#include <QPainter>
#include <map>
#include <vector>

#include "arena.h"

namespace demo {

struct AbilityButton;

/// The on-screen joystick and buttons: what each finger does to the arena, and how that looks.
class Controls {
public:
    explicit Controls(Arena& arena) : arena_(arena) {}

    void setWindowSize(QSizeF size) { window_ = size; }

    void press(int id, QPointF position);
    void move(int id, QPointF position);
    void release(int id);
    void releaseAll();
    bool isTouched() const { return !fingers_.empty(); }

    void advance(double seconds);
    void paint(QPainter& painter) const;

private:
    enum class Role { None, Stick, View, Button };

    struct Finger {
        Role role = Role::None;
        const AbilityButton* button = nullptr;
        QPointF start;
        QPointF position;
    };

    /// Where a finger was lifted, so that even the shortest tap is seen.
    struct Ripple {
        QPointF position;
        double age = 0;
    };

    /// Pixels per design unit.
    double unit() const;
    QPointF place(QPointF fraction) const;
    QPointF stick() const;
    const AbilityButton* buttonAt(QPointF position) const;
    bool isHeld(Ability ability) const;
    void paintStick(QPainter& painter) const;
    void paintButton(QPainter& painter, const AbilityButton& button) const;
    void paintFingers(QPainter& painter) const;

    Arena& arena_;
    QSizeF window_;
    std::map<int, Finger> fingers_;
    std::vector<Ripple> ripples_;
};

}  // namespace demo
