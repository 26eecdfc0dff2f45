#include "arena.h"

#include <algorithm>
#include <numbers>

namespace demo {
namespace {

constexpr double kFullTurn = 2 * std::numbers::pi;
constexpr std::array<double, kAbilityCount> kCooldowns{0.12, 1.5, 4, 7, 0.9};

constexpr double kHeroSpeed = 340;
constexpr double kDashSpeed = 1700;
constexpr double kDashDecay = 7;
constexpr double kBoltSpeed = 1100;
constexpr double kBoltLifetime = 0.8;
constexpr double kDroneSpeed = 60;
constexpr double kBodyRadius = 44;
constexpr double kNovaRadius = 340;
constexpr double kShieldTime = 4;
constexpr double kVolleySpread = 0.13;
constexpr double kDroneDamage = 0.15;
constexpr double kHealingPerSecond = 0.03;
constexpr int kDronePoints = 10;

}  // namespace

Arena::Arena() {
    state_.crystals = {{-430, -170}, {470, -290}, {-150, -450}, {-170, 330}, {250, 190}, {-720, 120},
                       {720, 60},    {190, -700}, {-520, -580}, {-400, 660}, {330, 690}};
    state_.drones = {{-250, -250}, {130, -330}, {330, -110}, {-560, -30}, {40, 420}, {560, -560}, {-300, -760}};
}

void Arena::use(Ability ability, QPointF aim) {
    const auto index = static_cast<std::size_t>(ability);
    if (cooldowns_[index] > 0) {
        return;
    }
    cooldowns_[index] = kCooldowns[index];
    switch (ability) {
        case Ability::Fire:
            shoot(aim);
            break;
        case Ability::Volley:
            for (const int step : {-3, -2, -1, 0, 1, 2, 3}) {
                shoot(rotated(aim, step * kVolleySpread));
            }
            break;
        case Ability::Nova:
            state_.blasts.push_back({.position = state_.hero, .radius = kNovaRadius, .isFriendly = true});
            destroyDronesNear(state_.hero, kNovaRadius);
            break;
        case Ability::Shield:
            state_.shieldTime = kShieldTime;
            break;
        case Ability::Dash:
            dash_ = withLength(rotated(stick_.isNull() ? aim : stick_, state_.heading), kDashSpeed);
            break;
    }
}

double Arena::recharge(Ability ability) const {
    const auto index = static_cast<std::size_t>(ability);
    return cooldowns_[index] / kCooldowns[index];
}

void Arena::advance(double seconds) {
    state_.time += seconds;
    state_.shieldTime = std::max(0.0, state_.shieldTime - seconds);
    state_.health = std::min(1.0, state_.health + kHealingPerSecond * seconds);
    for (double& cooldown : cooldowns_) {
        cooldown = std::max(0.0, cooldown - seconds);
    }
    for (Blast& blast : state_.blasts) {
        blast.age += seconds;
    }
    std::erase_if(state_.blasts, [](const Blast& blast) { return blast.age >= kBlastTime; });
    moveHero(seconds);
    moveBolts(seconds);
    moveDrones(seconds);
}

void Arena::shoot(QPointF direction) {
    const QPointF course = rotated(direction, state_.heading);
    state_.bolts.push_back({state_.hero + withLength(course, kBodyRadius), withLength(course, kBoltSpeed)});
}

void Arena::moveHero(double seconds) {
    QPointF& hero = state_.hero;
    hero += (rotated(stick_, state_.heading) * kHeroSpeed + dash_) * seconds;
    dash_ *= std::exp(-kDashDecay * seconds);
    for (const QPointF crystal : state_.crystals) {
        if (length(hero - crystal) < kBodyRadius) {
            hero = crystal + withLength(hero - crystal, kBodyRadius);
        }
    }
    hero = withLength(hero, std::min(length(hero), kRadius - kBodyRadius));
}

void Arena::moveBolts(double seconds) {
    for (Bolt& bolt : state_.bolts) {
        bolt.position += bolt.velocity * seconds;
        bolt.age = destroyDronesNear(bolt.position, kBodyRadius) ? kBoltLifetime : bolt.age + seconds;
    }
    std::erase_if(state_.bolts, [](const Bolt& bolt) { return bolt.age >= kBoltLifetime; });
}

void Arena::moveDrones(double seconds) {
    for (QPointF& drone : state_.drones) {
        drone += withLength(state_.hero - drone, kDroneSpeed * seconds);
        if (length(state_.hero - drone) < kBodyRadius) {
            state_.health -= state_.shieldTime > 0 ? 0 : kDroneDamage;
            destroy(drone);
        }
    }
    if (state_.health <= 0) {
        state_.health = 1;
        state_.score = 0;
    }
}

bool Arena::destroyDronesNear(QPointF position, double reach) {
    const int scoreBefore = state_.score;
    for (QPointF& drone : state_.drones) {
        if (length(drone - position) < reach) {
            state_.score += kDronePoints;
            destroy(drone);
        }
    }
    return state_.score != scoreBefore;
}

void Arena::destroy(QPointF& drone) {
    state_.blasts.push_back({.position = drone, .radius = 2 * kBodyRadius});
    drone = rotated(kAhead * kRadius, random_.bounded(kFullTurn));
}

}  // namespace demo
