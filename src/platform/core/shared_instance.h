#pragma once

#include <memory>

namespace nv::platform {

/// Takes over a shared instance, and clears `slot` before the instance goes. Use SharedInstance instead.
void keepSharedInstance(std::shared_ptr<void> instance, void*& slot);
void discardSharedInstance(void*& slot);

/// Holds a shared instance. It is made on first use and then kept until the process ends, since the game may still send
/// events while it exits; only tests let it go, between one game and the next. Declare it static in the one function
/// that hands the instance out:
///
///     NVCFGIOCenter& NVCFGIOCenter::sharedNVCFGIOCenter() {
///         static platform::SharedInstance<NVCFGIOCenter> store;
///         return store.get();
///     }
template <typename T>
class SharedInstance {
public:
    T& get() {
        return get([] { return new T(); });
    }

    /// `make` returns a new T, for a constructor that takes arguments or is private.
    template <typename Make>
    T& get(const Make& make) {
        if (!instance_) {
            T* made = make();
            instance_ = made;
            keepSharedInstance(std::shared_ptr<void>(made), instance_);
        }
        return *static_cast<T*>(instance_);
    }

    /// Null until the instance is made: for a question that is not worth making it.
    T* find() const { return static_cast<T*>(instance_); }

    /// Lets the instance go before the others, for one that must end with the application. The next use makes another.
    void discard() { discardSharedInstance(instance_); }

private:
    void* instance_ = nullptr;
};

/// Lets tests play one game after another in a process: every shared instance goes, the newest first, and each is made
/// afresh when it is next used.
void discardSharedInstances();

}  // namespace nv::platform
