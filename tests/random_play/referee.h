#pragma once

#include <QRasterWindow>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/files.h"

class QInputDevice;

namespace nv::random_play {

/// A game that draws nothing, and keeps account of its touches.
class Game : public QRasterWindow {
public:
    /// Begins the line of standard error that says what came out of order, as it comes.
    static constexpr std::string_view kComplaint = "the game complains: ";

    /// Qt numbers the touches of each device on its own: once a thread has called exit(), the player's fingers reach
    /// the game beside the touches of ours that are down.
    using Touch = std::pair<const QInputDevice*, int>;

    const std::set<Touch>& touchesDown() const { return down_; }
    /// The first touch that came out of order; empty while none has.
    const std::string& complaint() const { return complaint_; }

private:
    void touchEvent(QTouchEvent* event) override;

    std::set<Touch> down_;
    std::string complaint_;
};

/// Checks what must hold whatever the player does. A breach throws sandbox::Failure.
class Referee {
public:
    /// `log` is the file that standard error goes to.
    Referee(const Game& game, const platform::Path& log) : game_(game), log_(log) {}

    /// After every action.
    void check();
    /// When all input has been released for a while.
    void checkAtRest() const;

    /// The classes of all views that have been visible at a check.
    const std::set<std::string>& classesSeen() const { return classesSeen_; }

private:
    void checkLog();
    void checkViews();
    void checkLocalFile();

    const Game& game_;
    std::ifstream log_;
    std::set<std::string> classesSeen_;
    std::filesystem::file_time_type localFileTime_;
};

}  // namespace nv::random_play
