#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/views/inspection.h"
#include "random_play/dice.h"

namespace nv::random_play {

/// Chooses among the controls that a finger can reach, favouring those that it has chosen least often. So it leaves
/// a screen when it has tried the rest of that screen as often as the way out, and in time finds every door.
class Explorer {
public:
    explicit Explorer(Dice& dice) : dice_(dice) {}

    /// Nothing when there is none.
    std::optional<platform::VisibleView> chooseAmong(const std::vector<platform::VisibleView>& controls);

    /// The visible views that nothing covers and that show or take something, back to front.
    static std::vector<platform::VisibleView> reachableControls();

private:
    Dice& dice_;
    std::map<std::string, int> timesChosen_;
    int* lastChosen_ = nullptr;
    bool showedPage_ = false;
};

/// As View::className, but quick.
const std::string& classOf(const platform::View& view);

}  // namespace nv::random_play
