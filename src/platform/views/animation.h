#pragma once

#include <optional>
#include <vector>

#include "platform/core/geometry.h"

/// Internal to the platform layer.
namespace nv::platform {

class View;

/// How a view looks at this moment, which differs from its properties while it animates.
struct Pose {
    Rect frame;
    double alpha = 1;
    double scale = 1;
    /// In degrees, clockwise.
    double rotation = 0;
};

/// The animations under way on one view.
class Motion {
public:
    /// From a value to whatever the property holds.
    template <typename Value>
    struct Transition {
        Value from;
        double start;
        double duration;
    };

    std::optional<Transition<Rect>> frame;
    std::optional<Transition<double>> alpha;
    std::optional<Transition<double>> scale;
    std::optional<Transition<std::vector<double>>> scaleKeyframes;
    /// Endless; the duration is that of one turn.
    std::optional<Transition<double>> rotation;

    Pose apply(Pose pose) const;
    /// Also drops the animations that have finished.
    void advanceTo(double time);
    bool hasTransitions() const { return frame || alpha || scale || scaleKeyframes; }

private:
    double time_ = 0;
};

/// Moves the animating views on, once a frame and only while there are any.
class Animator {
public:
    static Pose poseOf(const View& view);

    /// Called before a property is set. Inside animate() it starts a transition; outside it ends one.
    template <typename Value>
    static void willSet(View& view, std::optional<Motion::Transition<Value>> Motion::*transition,
                        Value Pose::*property);

    /// The view's motion, made if need be, which is moved on from now.
    static Motion& start(View& view);

private:
    static void tick();
    /// False when the view needs no more frames.
    static bool advance(View& view);
};

}  // namespace nv::platform
