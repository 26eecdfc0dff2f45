#include "driver/driver.h"

#include <fmt/core.h>

#include <QCoreApplication>
#include <chrono>
#include <utility>

#include "platform/application/application.h"
#include "platform/core/environment.h"
#include "platform/core/log.h"
#include "platform/core/system.h"

namespace nv::sandbox {
namespace {

using namespace std::chrono_literals;

constexpr auto kStartTimeout = 60s;
/// Other programs than the demo game may open their menus and dialogs with an animation.
constexpr auto kPauseForOtherPrograms = 500ms;
constexpr auto kRequestPollInterval = 20ms;

ScriptPlayer::Source linesOf(const std::string& script) {
    return [lines = parseScript(script), next = std::size_t{0}]() mutable {
        return next < lines.size() ? std::optional(lines[next++]) : std::nullopt;
    };
}

}  // namespace

Driver::Driver(RunFolder run, ScriptPlayer::Source source)
    : run_(std::move(run)),
      source_(source ? std::move(source) : linesOf(run_.script())),
      options_(Options::parse(run_.arguments())),
      workingFolder_(std::filesystem::current_path()),
      activation_(platform::kApplicationDidBecomeActive.observe([this] { gameDidBecomeActive(); })) {
    replaceSurroundings();
    if (options_.script) {
        startTimeout_.callOnTimeout([this] { finish(failed("the game shows no main window")); });
        startTimeout_.start(kStartTimeout);
    }
}

void Driver::replaceSurroundings() {
    platform::EnvironmentOverrides environment{.bundleIdentifier = options_.bundleIdentifier,
                                               .systemVersion = options_.systemVersion};
    if (options_.home) {
        environment.home = workingFolder_ / *options_.home;
    } else if (options_.script) {
        environment.home = run_.temporaryHome();
    }
    platform::overrideEnvironment(environment);
    startServices(platform::hostInfo().home);
    // Forgets what has just been read: the game has yet to name itself.
    platform::overrideEnvironment(environment);
    platform::overrideUrlOpener([](const std::string& url) {
        platform::log("sandbox: opened {}", url);
        return true;
    });
    if (options_.script) {
        platform::ManualClock::install();
    }
    if (options_.script || options_.controller) {
        platform::overrideRadio(controller_);
    }
}

void Driver::startServices(const platform::Path& home) {
    try {
        services_ = std::make_unique<ServiceHost>(options_, home, workingFolder_, log_);
    } catch (const std::runtime_error& error) {
        // The game can be ended only once its event loop runs.
        QTimer::singleShot(0, &requestPoll_, [this, failure = badInput(error.what())] { finish(failure); });
        return;
    }
    if (!options_.script) {
        requestPoll_.callOnTimeout([this] { services_->logRequests(); });
        requestPoll_.start(kRequestPollInterval);
    }
}

void Driver::gameDidBecomeActive() {
    gameWindow().installEventFilter(&recorder_);
    if (player_ || desk_ || !services_) {
        return;
    }
    if (options_.script) {
        startTimeout_.stop();
        playScript();
    } else if (options_.controller) {
        desk_ = std::make_unique<DeskControls>(*controller_, *options_.controller);
    }
}

void Driver::playScript() {
    const ScriptPlayer::Setup setup{.controller = *controller_,
                                    .log = log_,
                                    .folder = workingFolder_,
                                    .gamePause = options_.program.empty() ? 0ms : kPauseForOtherPrograms,
                                    .settled = [this] { services_->logRequests(); }};
    player_ = std::make_unique<ScriptPlayer>(setup, std::move(source_),
                                             [this](const std::optional<Failure>& failure) { finish(failure); });
}

void Driver::finish(const std::optional<Failure>& failure) {
    if (failure) {
        fmt::print(stderr, "nv-sandbox: {}\n", failure->what());
    }
    run_.setOutcome(failure ? failure->status() : ExitStatus::Success);
    QCoreApplication::exit();
}

}  // namespace nv::sandbox
