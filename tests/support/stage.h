#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/views/inspection.h"
#include "platform/views/window.h"
#include "support/temporary_home.h"

namespace nv::test {

/// Names a picture where a text could stand.
struct Picture {
    std::string name;
};

/// Where a finger goes: a point of the screen, or the topmost visible view with exactly that text or picture.
///
///     stage.tap("确定");    stage.tap(Picture{"trash"});    stage.tap({200, 100});    stage.tap(button);
class Target {
public:
    // NOLINTBEGIN(google-explicit-constructor): a target is written as what it names
    Target(double x, double y) : point_({x, y}) {}
    Target(platform::Point point) : point_(point) {}
    Target(const platform::View* view) : point_(view->frameInWindow().center()) {}
    Target(const char* text) : name_(text) {}
    Target(std::string text) : name_(std::move(text)) {}
    Target(std::string_view text) : name_(text) {}
    Target(Picture picture) : name_(std::move(picture.name)), isPicture_(true) {}
    // NOLINTEND(google-explicit-constructor)

private:
    friend class Stage;

    std::optional<platform::Point> point_;
    std::string name_;
    bool isPicture_ = false;
};

/// A screen with one visible window, in a temporary home and on the manual clock, and a player in front of it.
/// Make it before anything else in a test. Every action and question first lets the posted tasks run, and a target
/// that is not visible fails the test.
class Stage {
public:
    static constexpr platform::Size kDefaultScreen{1334, 750};
    static constexpr platform::Size kSmallScreen{812, 375};

    explicit Stage(platform::Size screen = kDefaultScreen, double density = 1);
    ~Stage();

    platform::Window& window() { return *window_; }
    TemporaryHome& home() { return home_; }

    template <typename T = platform::View, typename... Arguments>
    T* add(Arguments&&... arguments) {
        return window_->add<T>(std::forward<Arguments>(arguments)...);
    }

    void resize(platform::Size screen);
    void frames(int count);
    void wait(double seconds);

    /// Lets the pictures that are decoded ahead arrive, and whatever they start. No time passes.
    void settle();

    /// Both take a few frames. A drag rests before it lifts, so it moves exactly the difference of its targets.
    void tap(const Target& target);
    void drag(const Target& from, const Target& to);

    /// Single steps of a numbered finger; no time passes.
    void down(const Target& target, int finger = 0);
    void move(const Target& target, int finger = 0);
    void up(int finger = 0);

    /// A positive distance shows what lies further down.
    void scroll(const Target& target, double distance);

    /// Key presses for the focused view, one a character. "\n" is Return and "\b" Backspace.
    void type(std::string_view text);

    /// For a text or a picture.
    bool shows(const Target& target);
    /// The view that a text or a picture names, or the one hit at a point; null when there is none.
    platform::View* find(const Target& target);
    /// Fails the test when the target is not visible.
    platform::Point locate(const Target& target);

    /// The visible views of a class, back to front.
    template <typename T>
    std::vector<T*> all() {
        frames(0);
        std::vector<T*> found;
        for (const platform::VisibleView& visible : platform::visibleViews()) {
            if (auto* view = dynamic_cast<T*>(visible.view)) {
                found.push_back(view);
            }
        }
        return found;
    }

    /// Every visible text, back to front.
    std::vector<std::string> texts();
    /// The visible labels and button titles that are cut off.
    std::vector<std::string> truncatedTexts();

    /// The colour that the windows paint at a point, without a backdrop.
    platform::Color colorAt(platform::Point point);

    /// Writes NAME.png, the windows over a game-like backdrop, to the folder that the environment variable
    /// NV_SCREENSHOTS names. Without the variable the windows are painted and nothing is written.
    void screenshot(const std::string& name);

protected:
    /// Settles while that is true too.
    void settleWhile(const std::function<bool()>& isUnderWay);
    /// Lets what other threads and processes have sent arrive.
    static void letEventsIn();

private:
    std::optional<platform::VisibleView> findVisible(const Target& target);
    void dispatchFingers();

    TemporaryHome home_;
    std::shared_ptr<platform::Window> window_;
    std::map<int, std::shared_ptr<platform::Touch>> fingers_;
};

}  // namespace nv::test
