#pragma once

#include <set>
#include <string>
#include <vector>

#include "common/run_folder.h"
#include "platform/core/files.h"

namespace nv::random_play {

/// A request to end the whole play, SIGINT, SIGTERM or SIGHUP, ends it at once wherever it comes, as it ends any
/// program, but leaves TMPDIR as the play found it. So from this call on it is held back: between games it ends the
/// play at the next call of endIfAsked, and while a game is under way it goes on to the game, and ends the play once
/// the game has ended.
void holdRequestsToEnd();
void endIfAsked();

/// One seed's game, from a fresh home to its exit, in a process and a folder of its own.
class Match {
public:
    /// With `exitsFromThread`, a thread of the game's own calls exit() after an action that the seed chooses, while the
    /// player plays on: the game must then end with status 0.
    Match(unsigned seed, int actions, bool exitsFromThread, platform::Path folder);

    /// False for a crash or a broken rule.
    bool play() const;

    /// These read what the play has left in the folder.
    int actionsPlayed() const;
    std::set<std::string> classesSeen() const;
    /// The end of the log, and how to replay the game.
    std::string failureReport() const;

private:
    [[noreturn]] void playInThisProcess(const sandbox::RunFolder& run) const;

    unsigned seed_;
    int actions_;
    bool exitsFromThread_;
    platform::Path folder_;
    std::vector<std::string> options_;
};

}  // namespace nv::random_play
