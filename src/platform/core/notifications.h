#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>

namespace nv::platform {

/// An observer's registration. It ends when this token is destroyed or replaced.
class [[nodiscard]] Observation {
public:
    using Handler = std::function<void(const void* userInfo)>;

    Observation() = default;
    Observation(std::string_view name, Handler handler);
    Observation(Observation&&) = default;
    Observation& operator=(Observation&&) = default;

private:
    std::shared_ptr<Handler> handler_;
};

/// Calls the observers of the name at once, in the order in which they registered.
void postNotification(std::string_view name, const void* userInfo);

struct NoUserInfo {};

/// A named broadcast with typed user info, declared once beside its sender:
///
///     inline constexpr platform::Notification<KeyEvent> kKeyEventNotification{"notification_key_event"};
template <typename UserInfo = NoUserInfo>
struct Notification {
    std::string_view name;

    void post(const UserInfo& userInfo = {}) const { postNotification(name, &userInfo); }

    /// The handler takes the user info, or nothing.
    template <typename Handler>
    Observation observe(Handler handler) const {
        return {name, [handler = std::move(handler)]([[maybe_unused]] const void* userInfo) mutable {
                    if constexpr (std::is_invocable_v<Handler&, const UserInfo&>) {
                        handler(*static_cast<const UserInfo*>(userInfo));
                    } else {
                        handler();
                    }
                }};
    }
};

}  // namespace nv::platform
