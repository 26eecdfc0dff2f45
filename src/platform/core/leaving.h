#pragma once

#include <functional>

/// A game may leave at any moment: its application object ends, or it calls exit(), with that object or without it,
/// from its main thread or from another while the main thread goes on. exit() destroys what Qt keeps, the newest
/// first, so our threads stop, and the main thread stops using Qt, before then. In a launched game the loader runs
/// our stop as exit() begins and as main() returns, before any exit handler; in a program that links the platform layer
/// itself, before what Qt had made by the latest call of stopWhenLeaving or prepareForLeaving. Every turn of the run
/// loop is a use of Qt. Internal to the platform layer.
namespace nv::platform {

/// Runs `stop` on the thread that leaves, once the uses of Qt under way on other threads have ended: as the application
/// object ends, and as exit() begins. A function that is named again is registered once, and may run once in each of
/// those ways.
void stopWhenLeaving(void (*stop)());

/// Runs `make`, which has Qt make objects that it keeps until exit() destroys them, and has exit() begin before those
/// go too. Call it on the main thread before a thread of ours or a paint uses them; without `make`, on any thread, for
/// objects that have just been made there.
void prepareForLeaving(const std::function<void()>& make = {});

/// Whether exit() has begun, on any thread. From then on nothing of ours uses Qt.
bool hasExitBegun();

/// Counts a use of Qt under way, from its making to its end, also when the use throws.
class UseOfQt {
public:
    UseOfQt();
    UseOfQt(const UseOfQt&) = delete;
    UseOfQt& operator=(const UseOfQt&) = delete;
    ~UseOfQt();

    /// Unless exit() had begun when it was made.
    bool mayUse() const { return mayUse_; }

private:
    bool isOnMainThread_;
    bool mayUse_;
};

/// Runs `use` of Qt, such as a paint, unless exit() has begun, and says whether it ran. An exit() that begins on
/// another thread meanwhile waits for it to end, for two seconds at most, so `use` should not wait for anything that
/// another thread does.
template <typename Use>
bool unlessExiting(Use&& use) {
    const UseOfQt counted;
    if (!counted.mayUse()) {
        return false;
    }
    use();
    return true;
}

}  // namespace nv::platform
