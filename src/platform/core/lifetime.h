#pragma once

#include <memory>
#include <utility>

namespace nv::platform {

/// Base of whatever is called back later: it lets callers notice that the object is gone.
/// Inherit it virtually, so that one object can be a view and several delegates at once.
class Tracked {
public:
    Tracked(const Tracked&) = delete;
    Tracked& operator=(const Tracked&) = delete;

    /// Wraps a callback so that it does nothing once this object has been destroyed.
    template <typename Callback>
    auto guard(Callback callback) const {
        return [token = lifetime(), callback = std::move(callback)](auto&&... arguments) mutable {
            if (!token.expired()) {
                callback(std::forward<decltype(arguments)>(arguments)...);
            }
        };
    }

    std::weak_ptr<const void> lifetime() const { return alive_; }

protected:
    Tracked() = default;
    virtual ~Tracked() = default;

private:
    std::shared_ptr<const void> alive_ = std::make_shared<char>();
};

/// A non-owning pointer to a Tracked object that reads as null once the object is gone.
template <typename T>
class Weak {
public:
    Weak() = default;
    Weak(T* object) : object_(object) {  // NOLINT(google-explicit-constructor): stands in for a pointer
        if (object) {
            token_ = object->lifetime();
        }
    }

    T* get() const { return token_.expired() ? nullptr : object_; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    T* object_ = nullptr;
    std::weak_ptr<const void> token_;
};

}  // namespace nv::platform
