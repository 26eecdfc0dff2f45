#pragma once

#include <cstdint>
#include <initializer_list>
#include <iterator>
#include <random>

#include "platform/core/geometry.h"

namespace nv::random_play {

/// Chance that follows from a seed. The standard distributions differ between libraries, so none is used.
class Dice {
public:
    explicit Dice(unsigned seed) : engine_(seed) {}

    /// Both ends are included.
    int between(int least, int most) { return least + static_cast<int>(engine_() % (most - least + 1)); }
    bool oneIn(int count) { return between(1, count) == 1; }
    /// From 0 up to, but not including, 1.
    double fraction() { return static_cast<double>(engine_()) / (std::uint64_t{std::mt19937::max()} + 1); }

    platform::Point pointIn(platform::Rect area) {
        return {area.x + fraction() * area.width, area.y + fraction() * area.height};
    }

    template <typename Range>
    auto pick(const Range& choices) {
        return *std::next(std::begin(choices), between(0, static_cast<int>(std::size(choices)) - 1));
    }

    template <typename T>
    T pick(std::initializer_list<T> choices) {
        return pick<std::initializer_list<T>>(choices);
    }

    /// The choices are not empty, and each has a positive `weight`.
    template <typename Range>
    const auto& pickByWeight(const Range& choices) {
        double total = 0;
        for (const auto& choice : choices) {
            total += choice.weight;
        }
        double rest = fraction() * total;
        for (const auto& choice : choices) {
            if ((rest -= choice.weight) < 0) {
                return choice;
            }
        }
        return *std::begin(choices);
    }

private:
    std::mt19937 engine_;
};

}  // namespace nv::random_play
