#pragma once

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <string>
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

/// A program that a test starts. It is ended with this object at the latest.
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
    std::unique_ptr<QProcess> process_;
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
