#pragma once

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/files.h"
#include "platform/core/geometry.h"
#include "platform/core/json.h"
#include "support/temporary_home.h"

/// Plays scripts through the real nv-sandbox, as docs/sandbox.md describes them:
///
///     const SandboxRun run = Sandbox().play("connect gamepad\n mark fire\n press A\n frames 2\n release A\n frames
///     2"); ASSERT_TRUE(run.succeeded()); EXPECT_EQ(phasesOf(run.touchesBetween("fire")), "began ended");
namespace nv::test {

/// One change of a touch, as the game's window got it.
struct LoggedTouch {
    int frame = 0;
    int id = 0;
    /// "began", "moved" or "ended".
    std::string phase;
    platform::Point location;
};

struct LoggedRequest {
    int frame = 0;
    std::string method;
    std::string path;
    std::map<std::string, std::string> fields;
};

struct LoggedView {
    std::string className;
    platform::Rect frame;
    std::string text;
    std::string image;
};

/// The answer to one `views` command.
struct LoggedViews {
    std::vector<LoggedView> views;

    /// The topmost view with that text or picture name, or null.
    const LoggedView* withText(std::string_view text) const;
    const LoggedView* withImage(std::string_view image) const;
};

/// What one run of the sandbox did.
struct SandboxRun {
    struct Mark {
        std::string word;
        int frame = 0;
        /// How many of each had been logged by then.
        std::size_t touches = 0;
        std::size_t requests = 0;
    };

    /// 128 and the signal's number for a crash.
    int exitStatus = 0;
    std::string output;
    std::string log;
    std::vector<LoggedTouch> touches;
    std::vector<LoggedRequest> requests;
    std::vector<Mark> marks;
    std::vector<LoggedViews> views;

    /// Exit status 0; a failure shows the log.
    testing::AssertionResult succeeded() const;

    /// Every touch has exactly one begin and one end, with its moves between them.
    testing::AssertionResult touchesAreBalanced() const;

    /// From the first mark to the second, or to the end. A mark that is not there fails the test.
    std::vector<LoggedTouch> touchesBetween(std::string_view from, std::string_view to = {}) const;
    std::vector<LoggedRequest> requestsBetween(std::string_view from, std::string_view to = {}) const;
    int frameOf(std::string_view mark) const;

    bool logged(std::string_view text) const { return log.find(text) != std::string::npos; }
};

/// Such as "began moved ended".
std::string phasesOf(const std::vector<LoggedTouch>& touches);
std::vector<LoggedTouch> inPhase(const std::vector<LoggedTouch>& touches, std::string_view phase);
std::ostream& operator<<(std::ostream& stream, const LoggedTouch& touch);

/// A game's home that lasts over several runs, as it would over several starts of the game.
class Sandbox {
public:
    /// The options go to every run, such as {"--screen", "812x375", "--offline"}.
    explicit Sandbox(std::vector<std::string> options = {});

    /// Runs off screen with the home as its working folder. A picture that the log reports missing fails the test.
    SandboxRun play(std::string_view script, const std::vector<std::string>& moreOptions = {}) const;

    const platform::Path& home() const { return home_.path(); }

    /// Later runs start that nv-sandbox, of another installation, say.
    void playFrom(platform::Path program) { program_ = std::move(program); }

    /// The paths are relative to the home, such as "Documents/cfg/local.nvc". Writing makes the folders.
    void writeFile(const platform::Path& path, std::string_view bytes) const;
    std::optional<std::string> readFile(const platform::Path& path) const;

    /// The content of local.nvc; a file that is missing or no JSON fails the test.
    platform::Json localConfigurations() const;
    void setLocalConfigurations(const platform::Json& content) const;

private:
    std::vector<std::string> options_;
    platform::Path program_;
    TemporaryFolder home_;
};

}  // namespace nv::test
