#include "platform/views/animation.h"

#include <algorithm>
#include <cmath>

#include "platform/core/run_loop.h"
#include "platform/core/shared_instance.h"
#include "platform/views/renderer.h"
#include "platform/views/view.h"

namespace nv::platform {
namespace {

constexpr double kFullTurn = 360;

struct Animations {
    std::vector<Weak<View>> views;
    Timer displayLink;
    /// Of the animate() call that is running its changes; 0 outside one.
    double duration = 0;
};

Animations& animations() {
    static SharedInstance<Animations> instance;
    return instance.get();
}

/// Makes the changes of its scope animate.
class AnimationScope {
public:
    explicit AnimationScope(double duration) : outer_(std::exchange(animations().duration, duration)) {}
    AnimationScope(const AnimationScope&) = delete;
    AnimationScope& operator=(const AnimationScope&) = delete;
    ~AnimationScope() { animations().duration = outer_; }

private:
    double outer_;
};

template <typename Value>
double progress(const Motion::Transition<Value>& transition, double time) {
    constexpr double kRounding = 1e-9;
    return std::clamp((time - transition.start + kRounding) / transition.duration, 0.0, 1.0);
}

double mix(double from, double to, double share) {
    return std::lerp(from, to, share);
}

Rect mix(const Rect& from, const Rect& to, double share) {
    return {mix(from.x, to.x, share), mix(from.y, to.y, share), mix(from.width, to.width, share),
            mix(from.height, to.height, share)};
}

template <typename Value>
void ease(Value& value, const std::optional<Motion::Transition<Value>>& transition, double time) {
    if (transition) {
        const double share = progress(*transition, time);
        value = mix(transition->from, value, share * share * (3 - 2 * share));
    }
}

double keyframeAt(const std::vector<double>& keyframes, double share) {
    const double position = share * static_cast<double>(keyframes.size() - 1);
    const auto index = static_cast<std::size_t>(position);
    return mix(keyframes[index], keyframes[std::min(index + 1, keyframes.size() - 1)], position - std::floor(position));
}

}  // namespace

Pose Motion::apply(Pose pose) const {
    ease(pose.frame, frame, time_);
    ease(pose.alpha, alpha, time_);
    ease(pose.scale, scale, time_);
    if (scaleKeyframes) {
        pose.scale *= keyframeAt(scaleKeyframes->from, progress(*scaleKeyframes, time_));
    }
    if (rotation) {
        pose.rotation = kFullTurn * std::fmod(std::max(0.0, time_ - rotation->start) / rotation->duration, 1);
    }
    return pose;
}

void Motion::advanceTo(double time) {
    time_ = time;
    const auto dropIfFinished = [time](auto&... transitions) {
        ((transitions && progress(*transitions, time) >= 1 ? transitions.reset() : void()), ...);
    };
    dropIfFinished(frame, alpha, scale, scaleKeyframes);
}

Pose Animator::poseOf(const View& view) {
    const Pose pose{view.frame_, view.alpha_, view.scale_};
    return view.motion_ ? view.motion_->apply(pose) : pose;
}

template <typename Value>
void Animator::willSet(View& view, std::optional<Motion::Transition<Value>> Motion::*transition,
                       Value Pose::*property) {
    if (const double duration = animations().duration; duration > 0) {
        const Value from = poseOf(view).*property;
        start(view).*transition = {from, uptime(), duration};
    } else if (view.motion_) {
        ((*view.motion_).*transition).reset();
    }
}

template void Animator::willSet(View&, std::optional<Motion::Transition<Rect>> Motion::*, Rect Pose::*);
template void Animator::willSet(View&, std::optional<Motion::Transition<double>> Motion::*, double Pose::*);

Motion& Animator::start(View& view) {
    Animations& state = animations();
    if (!view.motion_) {
        view.motion_ = std::make_unique<Motion>();
    }
    if (std::ranges::find(state.views, &view, &Weak<View>::get) == state.views.end()) {
        state.views.emplace_back(&view);
    }
    if (!state.displayLink.isRunning()) {
        state.displayLink.startOnEveryFrame(tick);
    }
    return *view.motion_;
}

void Animator::tick() {
    Animations& state = animations();
    std::erase_if(state.views, [](const Weak<View>& view) { return !view || !advance(*view); });
    if (state.views.empty()) {
        state.displayLink.cancel();
    }
}

bool Animator::advance(View& view) {
    Motion& motion = *view.motion_;
    Renderer::invalidateSubtree(view);
    motion.advanceTo(uptime());
    Renderer::invalidateSubtree(view);
    if (motion.hasTransitions()) {
        return true;
    }
    if (motion.rotation) {
        return view.isShown();
    }
    view.motion_.reset();
    return false;
}

void animate(double duration, const std::function<void()>& changes, std::function<void()> completion) {
    if (const AnimationScope scope(duration); changes) {
        changes();
    }
    if (completion) {
        after(duration, std::move(completion));
    }
}

}  // namespace nv::platform
