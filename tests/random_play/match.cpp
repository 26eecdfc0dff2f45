#include "random_play/match.h"

#include <fmt/format.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <deque>
#include <fstream>
#include <thread>

#include "driver/driver.h"
#include "hub/Quill/start_up.h"
#include "platform/application/application.h"
#include "platform/core/environment.h"
#include "platform/core/text.h"
#include "random_play/circumstances.h"
#include "random_play/player.h"
#include "random_play/referee.h"

namespace nv::random_play {
namespace {

using platform::Path;

// What a match keeps in its folder.
constexpr const char* kFreshHome = "fresh-home";
constexpr const char* kHome = "home";
constexpr const char* kScript = "script";
constexpr const char* kLog = "log";
constexpr const char* kClasses = "classes";

/// A game notice blocks the game for good, so there is little more to see.
constexpr int kActionsAfterNotice = 200;
constexpr unsigned kSecondsUntilHung = 120;

/// Each game gets the mask that the play was started with.
sigset_t unheldMask{};
/// Those of SIGINT, SIGTERM and SIGHUP that the play was not started to ignore or to block.
sigset_t requestsToEnd{};

/// Runs `play` in a process of its own, which the requests to end reach as they would reach the play.
template <typename Play>
pid_t startGame(Play play) {
    const pid_t game = fork();
    if (game == 0) {
        sigprocmask(SIG_SETMASK, &unheldMask, nullptr);
        play();
    }
    return game;
}

/// Waits for the game to end, and hands it every request to end meanwhile, the last of which it keeps. False when the
/// game cannot be waited for.
bool waitForGame(pid_t game, int& status, int& request) {
    constexpr timespec kPatience{.tv_sec = 1, .tv_nsec = 0};
    sigset_t awaited = requestsToEnd;
    sigaddset(&awaited, SIGCHLD);
    pid_t ended = 0;
    while ((ended = waitpid(game, &status, WNOHANG)) == 0) {
        const int signal = sigtimedwait(&awaited, nullptr, &kPatience);
        if (signal > 0 && signal != SIGCHLD) {
            request = signal;
            kill(game, signal);
        }
    }
    return ended == game;
}

std::vector<std::string> linesOf(const Path& file) {
    std::vector<std::string> lines = platform::split(platform::readFile(file).value_or(""), "\n");
    std::erase(lines, "");
    return lines;
}

/// Once a thread of the game's own has called exit(), in a game that leaves so. What the main thread makes from then on
/// is left to the end of the process, as in any game whose main thread goes on while another one leaves.
std::atomic<bool> hasGameLeft = false;

/// When a thread of the game's own calls exit() in a game that leaves so: after which action, and after how many
/// milliseconds more.
struct Leaving {
    int action;
    int milliseconds;
};

/// From dice of their own, so that a game that leaves plays as the same seed's game does until it leaves.
std::optional<Leaving> rollLeaving(unsigned seed, int actions, bool exitsFromThread) {
    constexpr int kMostMilliseconds = 20;
    Dice dice(~seed);
    return exitsFromThread ? std::optional(Leaving{dice.between(1, actions), dice.between(0, kMostMilliseconds)})
                           : std::nullopt;
}

/// Hands the sandbox the player's lines, each written down before it takes effect and judged afterwards. Once a thread
/// has called exit(), the player plays on until the process ends, and only the game's own complaint is heard.
class Director {
public:
    Director(unsigned seed, int actions, std::optional<Leaving> leaving, const Game& game, const Path& folder)
        : dice_(seed),
          lastAction_(actions),
          leaving_(leaving),
          referee_(game, folder / kLog),
          script_(folder / kScript),
          classes_(folder / kClasses) {}

    std::optional<sandbox::ScriptLine> nextLine() {
        if (!hasLeft_) {
            judge();
        }
        return hasLeft_ ? lineAfterLeaving() : playersLine();
    }

    bool hasLeft() const { return hasLeft_; }
    void writeClassesSeen() const {
        std::ofstream(classes_) << fmt::format("{}\n", fmt::join(referee_.classesSeen(), "\n"));
    }

private:
    std::optional<sandbox::ScriptLine> playersLine() {
        if (!(text_ = player_.nextLine())) {
            return std::nullopt;
        }
        return written(*text_);
    }

    sandbox::ScriptLine written(const std::string& text) {
        script_ << text << std::endl;
        return {++number_, text, sandbox::parseScript(text).front().command};
    }

    /// The player's, and then the last, of frames, for good.
    sandbox::ScriptLine lineAfterLeaving() {
        sandbox::ScriptLine line = linesAfterLeaving_.front();
        if (linesAfterLeaving_.size() > 1) {
            linesAfterLeaving_.pop_front();
        }
        return line;
    }

    void judge() {
        alarm(kSecondsUntilHung);
        referee_.check();
        if (text_ == Player::kReleasedLine) {
            referee_.checkAtRest();
        }
        if (referee_.classesSeen().contains("NVGameForbiddenDialog")) {
            lastAction_ = std::min(lastAction_, number_ + kActionsAfterNotice);
        }
        if (leaving_ && number_ == leaving_->action) {
            leave();
        } else if (number_ >= lastAction_) {
            player_.stop();
        }
    }

    /// The lines that follow are made and read beforehand: the parts of the play that keep them, as the table of
    /// commands, are destroyed by the exit() too. They are those of fingers and of time, since the game's own main
    /// thread crashes by itself when it makes a key's event as exit() goes on. The alarm is not set again, so a game
    /// that does not end by then is killed as hung.
    void leave() {
        constexpr int kLinesAfterLeaving = 40;
        constexpr std::string_view kFingersAndTime[] = {"tap ", "drag ", "down ", "move ", "up ", "frames ", "wait "};
        for (int count = 0; count < kLinesAfterLeaving; ++count) {
            const std::optional<std::string> text = player_.nextLine();
            if (text &&
                std::ranges::any_of(kFingersAndTime, [&](std::string_view word) { return text->starts_with(word); })) {
                linesAfterLeaving_.push_back(written(*text));
            }
        }
        linesAfterLeaving_.push_back(written("frames 1"));
        hasLeft_ = true;
        hasGameLeft = true;
        writeClassesSeen();
        std::thread([delay = std::chrono::milliseconds(leaving_->milliseconds)] {
            std::this_thread::sleep_for(delay);
            std::exit(EXIT_SUCCESS);
        }).detach();
    }

    Dice dice_;
    int lastAction_;
    std::optional<Leaving> leaving_;
    Player player_{dice_};
    Referee referee_;
    std::ofstream script_;
    Path classes_;
    int number_ = 0;
    std::optional<std::string> text_;
    bool hasLeft_ = false;
    std::deque<sandbox::ScriptLine> linesAfterLeaving_;
};

void host(const sandbox::RunFolder& run, unsigned seed, int actions, std::optional<Leaving> leaving,
          const Path& folder) {
    static const NRKMManager library;
    platform::Application::attach();

    int argumentCount = 1;
    const QGuiApplication application(argumentCount, &program_invocation_name);
    QGuiApplication::setApplicationVersion("1.0.0");
    Game game;
    Director director(seed, actions, leaving, game, folder);
    const sandbox::Driver driver(run, [&] { return director.nextLine(); });

    const platform::Size size = sandbox::Options::parse(run.arguments()).screen;
    game.resize(static_cast<int>(size.width), static_cast<int>(size.height));
    game.show();
    QGuiApplication::exec();
    if (director.hasLeft()) {
        // A line that fails ends the script: the main thread keeps away from what the exit() under way destroys, until
        // the process has ended or the alarm ends it.
        std::this_thread::sleep_for(std::chrono::seconds(2 * kSecondsUntilHung));
    }
    director.writeClassesSeen();
}

}  // namespace

void holdRequestsToEnd() {
    sigprocmask(SIG_BLOCK, nullptr, &unheldMask);
    sigemptyset(&requestsToEnd);
    for (const int request : {SIGINT, SIGTERM, SIGHUP}) {
        struct sigaction action {};
        sigaction(request, nullptr, &action);
        if (action.sa_handler != SIG_IGN && sigismember(&unheldMask, request) == 0) {
            sigaddset(&requestsToEnd, request);
        }
    }
    sigset_t held = requestsToEnd;
    sigaddset(&held, SIGCHLD);
    sigprocmask(SIG_BLOCK, &held, nullptr);
}

void endIfAsked() {
    std::fflush(stdout);
    // A request that has come meanwhile ends the process now, as it would have had it not been held.
    sigprocmask(SIG_UNBLOCK, &requestsToEnd, nullptr);
    sigprocmask(SIG_BLOCK, &requestsToEnd, nullptr);
}

Match::Match(unsigned seed, int actions, bool exitsFromThread, Path folder)
    : seed_(seed), actions_(actions), exitsFromThread_(exitsFromThread), folder_(std::move(folder)) {
    Dice dice(seed);
    options_ = rollOptions(dice);
    std::filesystem::remove_all(folder_);
    rollHome(dice, folder_ / kFreshHome);
    std::filesystem::copy(folder_ / kFreshHome, folder_ / kHome, std::filesystem::copy_options::recursive);
}

bool Match::play() const {
    std::vector<std::string> arguments{"--script", "-", "--home", folder_ / kHome};
    arguments.insert(arguments.end(), options_.begin(), options_.end());
    // Made and removed here, so that it goes however the game ends: by exit() anywhere, by a signal or a crash, or
    // killed as hung.
    const auto run = sandbox::RunFolder::create(arguments, "");
    std::fflush(stdout);
    const pid_t game = startGame([&] { playInThisProcess(run); });
    int status = 0;
    int request = 0;
    const bool hasEnded = game > 0 && waitForGame(game, status, request);
    run.remove();
    if (request != 0) {
        raise(request);
        endIfAsked();
    }
    if (!hasEnded) {
        throw std::runtime_error("cannot start a process");
    }
    if (WIFSIGNALED(status)) {
        std::ofstream(folder_ / kLog, std::ios::app) << "the game has ended: " << strsignal(WTERMSIG(status)) << '\n';
    }
    return status == 0 && std::ranges::none_of(linesOf(folder_ / kLog), [](const std::string& line) {
               return line.starts_with(Game::kComplaint);
           });
}

void Match::playInThisProcess(const sandbox::RunFolder& run) const {
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (!std::freopen((folder_ / kLog).c_str(), "a", stderr)) {
        _exit(EXIT_FAILURE);
    }
    std::setbuf(stderr, nullptr);
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    // As nv-sandbox has it, so that Qt makes no folder of its own in TMPDIR.
    setenv("XDG_RUNTIME_DIR", run.temporaryHome().parent_path().c_str(), 0);

    host(run, seed_, actions_, rollLeaving(seed_, actions_, exitsFromThread_), folder_);
    std::exit(run.outcome() == sandbox::ExitStatus::Success ? EXIT_SUCCESS : EXIT_FAILURE);
}

int Match::actionsPlayed() const {
    return static_cast<int>(linesOf(folder_ / kScript).size());
}

std::set<std::string> Match::classesSeen() const {
    const std::vector<std::string> classes = linesOf(folder_ / kClasses);
    return {classes.begin(), classes.end()};
}

std::string Match::failureReport() const {
    constexpr std::ptrdiff_t kLinesShown = 150;
    std::vector<std::string> log = linesOf(folder_ / kLog);
    std::erase_if(log, [](const std::string& line) { return line.starts_with("[NVKeymappingHelper]"); });
    log.erase(log.begin(), log.end() - std::min(kLinesShown, std::ssize(log)));
    return fmt::format(
        "{}\nTo replay it:\n    cd {} && rm -rf {home} && cp -r {} {home} && {} --script {} --home {home} {}\n",
        fmt::join(log, "\n"), folder_.string(), kFreshHome, platform::helperProgram("nv-sandbox").string(), kScript,
        fmt::join(options_, " "), fmt::arg("home", kHome));
}

}  // namespace nv::random_play

/// The sanitizers' check for leaks as the process ends, which a game that has left from another thread would fail by
/// itself.
extern "C" int __lsan_is_turned_off() {
    return nv::random_play::hasGameLeft ? 1 : 0;
}
