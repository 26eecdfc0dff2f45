#include "support/sandbox_run.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "support/process.h"

namespace nv::test {
namespace {

using platform::Json;

constexpr const char* kLocalConfigurations = "Documents/cfg/local.nvc";

LoggedViews readViews(const Json& event) {
    LoggedViews logged;
    for (const Json& view : event.at("views")) {
        const Json& frame = view.at("frame");
        logged.views.push_back({.className = view.at("class"),
                                .frame = {frame.at(0), frame.at(1), frame.at(2), frame.at(3)},
                                .text = view.value("text", ""),
                                .image = view.value("image", "")});
    }
    return logged;
}

void readEvent(const Json& event, SandboxRun& run) {
    const std::string kind = event.at("event");
    const int frame = event.at("frame");
    if (kind == "touch") {
        run.touches.push_back({frame, event.at("id"), event.at("phase"), {event.at("x"), event.at("y")}});
    } else if (kind == "request") {
        run.requests.push_back({frame, event.at("method"), event.at("path"), event.at("fields")});
    } else if (kind == "mark") {
        run.marks.push_back({event.at("word"), frame, run.touches.size(), run.requests.size()});
    } else if (kind == "views") {
        run.views.push_back(readViews(event));
    } else {
        ADD_FAILURE() << "unknown event " << event;
    }
}

const LoggedView* topmost(const std::vector<LoggedView>& views, std::string LoggedView::*member,
                          std::string_view value) {
    const auto found = std::ranges::find(views.rbegin(), views.rend(), value, member);
    return found == views.rend() ? nullptr : &*found;
}

SandboxRun::Mark findMark(const SandboxRun& run, std::string_view word) {
    const auto found = std::ranges::find(run.marks, word, &SandboxRun::Mark::word);
    if (found == run.marks.end()) {
        ADD_FAILURE() << "the script has not reached a mark " << word << '\n' << run.log;
        return {};
    }
    return *found;
}

template <typename Event>
std::vector<Event> between(const SandboxRun& run, const std::vector<Event>& events,
                           std::size_t SandboxRun::Mark::*count, std::string_view from, std::string_view to) {
    const std::size_t first = findMark(run, from).*count;
    const std::size_t end = to.empty() ? events.size() : findMark(run, to).*count;
    return {events.begin() + first, events.begin() + std::max(first, end)};
}

}  // namespace

const LoggedView* LoggedViews::withText(std::string_view text) const {
    return topmost(views, &LoggedView::text, text);
}

const LoggedView* LoggedViews::withImage(std::string_view image) const {
    return topmost(views, &LoggedView::image, image);
}

testing::AssertionResult SandboxRun::succeeded() const {
    return testing::AssertionResult(exitStatus == 0) << "exit status " << exitStatus << '\n' << log;
}

testing::AssertionResult SandboxRun::touchesAreBalanced() const {
    std::map<int, LoggedTouch> latest;
    for (const LoggedTouch& touch : touches) {
        const auto previous = latest.find(touch.id);
        const bool inOrder = previous == latest.end() ? touch.phase == "began"
                                                      : touch.phase != "began" && previous->second.phase != "ended";
        if (!inOrder) {
            return testing::AssertionFailure() << "out of order: " << touch;
        }
        latest[touch.id] = touch;
    }
    for (const auto& [id, touch] : latest) {
        if (touch.phase != "ended") {
            return testing::AssertionFailure() << "never ends: " << touch;
        }
    }
    return testing::AssertionSuccess();
}

std::vector<LoggedTouch> SandboxRun::touchesBetween(std::string_view from, std::string_view to) const {
    return between(*this, touches, &Mark::touches, from, to);
}

std::vector<LoggedRequest> SandboxRun::requestsBetween(std::string_view from, std::string_view to) const {
    return between(*this, requests, &Mark::requests, from, to);
}

int SandboxRun::frameOf(std::string_view mark) const {
    return findMark(*this, mark).frame;
}

std::string phasesOf(const std::vector<LoggedTouch>& touches) {
    std::string phases;
    for (const LoggedTouch& touch : touches) {
        phases += (phases.empty() ? "" : " ") + touch.phase;
    }
    return phases;
}

std::vector<LoggedTouch> inPhase(const std::vector<LoggedTouch>& touches, std::string_view phase) {
    std::vector<LoggedTouch> found = touches;
    std::erase_if(found, [&](const LoggedTouch& touch) { return touch.phase != phase; });
    return found;
}

std::ostream& operator<<(std::ostream& stream, const LoggedTouch& touch) {
    return stream << "touch " << touch.id << ' ' << touch.phase << " at " << touch.location.x << ',' << touch.location.y
                  << " in frame " << touch.frame;
}

Sandbox::Sandbox(std::vector<std::string> options)
    : options_(std::move(options)), program_(platform::helperProgram("nv-sandbox")) {}

SandboxRun Sandbox::play(std::string_view script, const std::vector<std::string>& moreOptions) const {
    std::vector<std::string> command{program_, "--script", "-", "--home", home()};
    command.insert(command.end(), options_.begin(), options_.end());
    command.insert(command.end(), moreOptions.begin(), moreOptions.end());
    Process process(command, {.workingFolder = home(), .input = std::string(script)});

    SandboxRun run{.exitStatus = process.wait(), .output = process.output(), .log = process.log()};
    std::istringstream output(run.output);
    for (std::string line; std::getline(output, line);) {
        readEvent(Json::parse(line), run);
    }
    std::istringstream log(run.log);
    for (std::string line; std::getline(log, line);) {
        if (line.find("missing picture") != std::string::npos ||
            line.find("unexpected exception") != std::string::npos) {
            ADD_FAILURE() << line;
        }
    }
    return run;
}

void Sandbox::writeFile(const platform::Path& path, std::string_view bytes) const {
    home_.write(path, bytes);
}

std::optional<std::string> Sandbox::readFile(const platform::Path& path) const {
    return platform::readFile(home() / path);
}

Json Sandbox::localConfigurations() const {
    auto content = platform::parseJson(home_.read(kLocalConfigurations));
    EXPECT_TRUE(content) << "local.nvc is missing or damaged";
    return content.value_or(Json());
}

void Sandbox::setLocalConfigurations(const Json& content) const {
    writeFile(kLocalConfigurations, platform::toJsonText(content));
}

}  // namespace nv::test
