#pragma once

#include <QPointF>
#include <QRandomGenerator>
#include <array>
#include <cmath>
#include <vector>

namespace demo {

inline double length(QPointF vector) {
    return std::hypot(vector.x(), vector.y());
}

/// The vector with that length; zero stays zero.
inline QPointF withLength(QPointF vector, double newLength) {
    return vector.isNull() ? vector : vector * (newLength / length(vector));
}

/// Turns clockwise on the screen, in radians.
inline QPointF rotated(QPointF vector, double angle) {
    return {vector.x() * std::cos(angle) - vector.y() * std::sin(angle),
            vector.x() * std::sin(angle) + vector.y() * std::cos(angle)};
}

inline constexpr QPointF kAhead{0, -1};

enum class Ability { Fire, Volley, Nova, Shield, Dash };
inline constexpr int kAbilityCount = 5;

/// The game's world and rules. Lengths are in floor units from the arena's centre, times in seconds.
class Arena {
public:
    static constexpr double kRadius = 900;
    static constexpr double kBlastTime = 0.45;

    struct Bolt {
        QPointF position;
        QPointF velocity;
        double age = 0;
    };

    struct Blast {
        QPointF position;
        double radius = 0;
        bool isFriendly = false;
        double age = 0;
    };

    struct State {
        QPointF hero;
        /// Where the view and the hero face.
        double heading = 0;
        double health = 1;
        double shieldTime = 0;
        int score = 0;
        double time = 0;
        std::vector<QPointF> crystals;
        std::vector<QPointF> drones;
        std::vector<Bolt> bolts;
        std::vector<Blast> blasts;
    };

    Arena();

    const State& state() const { return state_; }

    /// Directions are as the player sees them. The stick's length runs up to 1.
    void steer(QPointF stick) { stick_ = stick; }
    void turn(double angle) { state_.heading += angle; }
    /// Does nothing while the ability recharges.
    void use(Ability ability, QPointF aim = kAhead);
    /// From 1 just after its use down to 0 when it is ready.
    double recharge(Ability ability) const;

    void advance(double seconds);

private:
    void shoot(QPointF direction);
    void moveHero(double seconds);
    void moveBolts(double seconds);
    void moveDrones(double seconds);
    /// True when there was a drone to destroy.
    bool destroyDronesNear(QPointF position, double reach);
    void destroy(QPointF& drone);

    State state_;
    QPointF stick_;
    QPointF dash_;
    std::array<double, kAbilityCount> cooldowns_{};
    QRandomGenerator random_;
};

}  // namespace demo
