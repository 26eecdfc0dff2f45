#pragma once

#include <functional>

#include "platform/core/notifications.h"
#include "platform/views/touch.h"

namespace nv::platform {

/// Posted when the game first shows its main window, and again whenever the player comes back to the game.
/// By then the screen has its size, and Window::all() holds the window that stands for the game's: it is visible, at
/// the normal level and the key window, its className() is "Window", and the game gets the touches that begin in it.
inline constexpr Notification<> kApplicationDidBecomeActive{"ApplicationDidBecomeActive"};

/// The game that has loaded the library.
class Application {
public:
    using EventDispatch = std::function<void(const TouchEvent&)>;

    /// Joins the game as soon as it has a Qt GUI; in any other process, and in a game that runs on another Qt than the
    /// one that we were built with, nothing ever happens but a line in the log that names both. For a library's
    /// initializer: it may be called before main(). Programs that the game starts do not inherit the preload, from the
    /// start where our loader has loaded us.
    static void attach();

    /// Dispatches the player's fingers. The event holds every finger that is down or has just ended, each the same
    /// Touch object throughout; those that have not changed are stationary.
    static void sendEvent(const TouchEvent& event);

    /// From now on sendEvent calls this instead of sendEventOriginal. An empty function restores that.
    static void replaceEventDispatch(EventDispatch dispatch);

    /// The platform's own dispatch, whether or not it has been replaced: see Window::dispatch.
    static void sendEventOriginal(const TouchEvent& event);
};

}  // namespace nv::platform
