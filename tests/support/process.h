#pragma once

#include <array>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/core/files.h"

class QProcess;

namespace nv::test {

/// How a process starts.
struct ProcessSetup {
    /// Changes to the test's own environment, or with `inheritsEnvironment` off the whole environment.
    std::map<std::string, std::string> environment;
    platform::Path workingFolder;
    std::string input;
    /// Off for a program that must not depend on how the machine or the developer has set up their session.
    bool inheritsEnvironment = true;
};

/// A program that a test starts. It is ended with this object at the latest. What it writes to its standard output and
/// error is read as it comes, on a thread of the test's, so that it never waits for a test that looks at something
/// else, as a window manager would that writes while it holds the display grabbed.
class Process {
public:
    using Setup = ProcessSetup;

    /// A program that cannot be started fails the test.
    explicit Process(const std::vector<std::string>& command, const Setup& setup = {});
    ~Process();

    int id() const;
    /// Whether it has ended, or never started, as far as the events handled so far tell.
    bool hasEnded() const;

    /// The exit status, or 128 and the signal's number. A program that does not end fails the test.
    int wait();

    /// What it has written so far to standard output, and to standard error.
    const std::string& output();
    const std::string& log();

private:
    /// The ends of the program's standard output and error that the test reads, and what has come through each.
    struct Channels {
        std::mutex mutex;
        std::array<int, 2> ends{-1, -1};
        std::array<std::string, 2> read;
        /// Wakes the reader, to end.
        int stop = -1;
    };

    /// Takes what has come, without waiting. Whether an end is still open.
    static bool drain(Channels& channels);
    const std::string& taken(std::size_t channel, std::string& copy);

    std::unique_ptr<QProcess> process_;
    std::unique_ptr<Channels> channels_;
    std::thread reader_;
    std::string output_;
    std::string log_;
};

/// A sanitized build preloads its runtime after the player's libraries, and the game's children keep it. Takes it out
/// of the lists in a test program's output, as "[A:B]" or "unset".
std::string withoutSanitizerRuntime(std::string output);

/// Takes out of a test program's environment what a developer's session sets there to change how Qt shows things and
/// where programs find their libraries, and fixes the time zone and the language, so that neither the program nor
/// those that it starts differ from one machine to another. Call it first in main().
void leaveTheDevelopersSession();

/// The processes of ours that end with that game, as the descriptor by which each watches the game's end names it,
/// with the programs that they run.
std::vector<std::pair<int, std::string>> processesOfOurs(int game);

/// For what happens in other processes, on real time: asks until the answer is yes, and gives up after a long while.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds patience = std::chrono::minutes(1));

}  // namespace nv::test
