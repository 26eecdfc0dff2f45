#pragma once

#include <fmt/core.h>

#include <deque>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "config/controller_kind.h"
#include "random_play/dice.h"
#include "random_play/explorer.h"

namespace nv::random_play {

/// Makes up a script, a line at a time, from chance and from what is on the screen.
class Player {
public:
    /// Follows the lines that let go of every finger, key and stick and leave the library time to come to rest.
    static constexpr std::string_view kReleasedLine = "mark released";

    explicit Player(Dice& dice) : dice_(dice), explorer_(dice) {}

    /// Nothing once the player has stopped.
    std::optional<std::string> nextLine();

    /// Makes no new move, but finishes the one under way and lets go of everything.
    void stop();

private:
    void makeMove();

    void useControl();
    bool dragAsTheTutorialAsks(const std::vector<platform::VisibleView>& controls);
    void fillInFields();
    void tapAnywhere();
    void stepFinger();
    void typeText();
    void strokeKey();
    void toggleKey();
    void moveStickOrMouse();
    void sendJunk();
    void passTime();
    void resize();
    void connect();
    void loseLink();
    void releaseAll();

    platform::Point anywhere();
    std::string anyKey();

    template <typename... Arguments>
    void say(fmt::format_string<Arguments...> format, Arguments&&... arguments) {
        lines_.push_back(fmt::format(format, std::forward<Arguments>(arguments)...));
    }

    Dice& dice_;
    Explorer explorer_;
    std::deque<std::string> lines_;
    bool stopped_ = false;

    std::set<int> fingersDown_;
    bool bluetoothOn_ = true;
    /// Of the controller that is connected.
    std::optional<ControllerKind> kind_;
    std::vector<std::string> keys_;
    std::set<std::string> keysDown_;
};

}  // namespace nv::random_play
