#pragma once

#include <QEventPoint>
#include <QPointingDevice>
#include <map>
#include <string>

#include "platform/core/geometry.h"

namespace nv::sandbox {

/// A player's hand at the game's window. It makes Qt's own events, so they take the road that real ones take.
class Hand {
public:
    Hand();

    /// These throw Failure for a finger that is already, or is not, down.
    void down(const std::string& finger, platform::Point location);
    void move(const std::string& finger, platform::Point location);
    void up(const std::string& finger);

    /// One key for each character. "\n" is Return and "\b" Backspace.
    static void type(const std::string& text);

private:
    struct Finger {
        int id;
        platform::Point location;
    };

    Finger& fingerNamed(const std::string& name);
    void send(const Finger& changed, QEventPoint::State state);

    QPointingDevice screen_;
    std::map<std::string, Finger> fingers_;
    int lastId_ = 0;
};

}  // namespace nv::sandbox
