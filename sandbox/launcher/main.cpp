// nv-sandbox: checks the command line and the script, then starts the game with the product and the driver in it.

#include <fmt/core.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>

#include "common/key_legend.h"
#include "common/options.h"
#include "common/run_folder.h"
#include "common/script.h"
#include "launcher/launch.h"
#include "libraries.h"

namespace nv::sandbox {
namespace {

/// A shell adds the signal's number to this.
constexpr int kKilledBySignal = 128;

volatile std::sig_atomic_t gameProcess = 0;

int report(const std::string& message, ExitStatus status) {
    fmt::print(stderr, "nv-sandbox: {}\n", message);
    return static_cast<int>(status);
}

bool isSet(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

std::string readScript(const std::string& name) {
    if (name == "-") {
        return {std::istreambuf_iterator<char>(std::cin), {}};
    }
    std::ifstream file(name);
    if (!file || std::filesystem::is_directory(name)) {
        throw badInput("--script: cannot read " + name);
    }
    return {std::istreambuf_iterator<char>(file), {}};
}

void prepareHome(const std::string& home) {
    std::error_code error;
    std::filesystem::create_directories(home, error);
    if (error) {
        throw badInput("--home: cannot make " + home + ": " + error.message());
    }
}

void prepareEnvironment(const Options& options, const RunFolder& run) {
    const bool hasDisplay = isSet("DISPLAY") || isSet("WAYLAND_DISPLAY");
    if (!options.script) {
        return;
    }
    // A script must never reach the user's keyring or screen saver.
    setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent", 1);
    if (!hasDisplay) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
        setenv("QT_QUICK_BACKEND", "software", 1);
        setenv("XDG_RUNTIME_DIR", run.temporaryHome().parent_path().c_str(), 0);
    }
}

std::vector<std::string> gameCommand(const Options& options) {
    const char* legend = options.controller && !options.script ? keyLegend(*options.controller) : nullptr;
    if (!options.program.empty()) {
        if (legend) {
            fmt::print(stderr, "{}\n", legend);
        }
        return options.program;
    }
    std::vector<std::string> command{launcher::installationDirectory() / "bin" / "nv-demo-game", "--size",
                                     fmt::format("{}x{}", options.screen.width, options.screen.height)};
    if (legend) {
        command.insert(command.end(), {"--help-text", legend});
    }
    return command;
}

[[noreturn]] void becomeGame(const Options& options, const RunFolder& run) {
    try {
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        // Whatever the game prints joins the log.
        dup2(STDOUT_FILENO, RunFolder::kEventDescriptor);
        dup2(STDERR_FILENO, STDOUT_FILENO);
        prepareEnvironment(options, run);
        // The loader, as nv-keymap preloads it, so that our stop runs before any exit handler of the game.
        launcher::preload(launcher::installationDirectory() / "lib",
                          {kLoaderLibrary, kProductLibrary, "libnvsandbox.so"});
        launcher::execute(gameCommand(options));
    } catch (const std::exception& error) {
        run.setOutcome(ExitStatus::BadInput);
        _exit(report(error.what(), ExitStatus::BadInput));
    }
}

/// Returns the game's wait status. A request to end goes on to the game, so that we are left to tidy up.
int runGame(const Options& options, const RunFolder& run) {
    gameProcess = fork();
    if (gameProcess == 0) {
        becomeGame(options, run);
    }
    if (gameProcess < 0) {
        throw failed("cannot start a process");
    }
    for (const int request : {SIGINT, SIGTERM, SIGHUP}) {
        std::signal(request, [](int number) { kill(gameProcess, number); });
    }
    int status = 0;
    waitpid(gameProcess, &status, 0);
    return status;
}

int host(const std::vector<std::string>& arguments) {
    const Options options = Options::parse(arguments);
    if (options.help) {
        fmt::print("{}", Options::usage());
        return 0;
    }
    const std::string script = options.script ? readScript(*options.script) : "";
    parseScript(script);
    if (!options.script && !isSet("DISPLAY") && !isSet("WAYLAND_DISPLAY") && !isSet("QT_QPA_PLATFORM")) {
        throw badInput("there is no display to play on; --script needs none");
    }
    if (options.home) {
        prepareHome(*options.home);
    }

    const RunFolder run = RunFolder::create(arguments, script);
    const int status = runGame(options, run);
    const std::optional<ExitStatus> outcome = run.outcome();
    run.remove();

    if (WIFSIGNALED(status)) {
        fmt::print(stderr, "nv-sandbox: the game has ended: {}\n", strsignal(WTERMSIG(status)));
        return kKilledBySignal + WTERMSIG(status);
    }
    if (options.script && !outcome) {
        throw failed("the game has ended before the script");
    }
    return outcome && outcome != ExitStatus::Success ? static_cast<int>(*outcome) : WEXITSTATUS(status);
}

}  // namespace
}  // namespace nv::sandbox

int main(int argc, char** argv) {
    using namespace nv::sandbox;
    try {
        return host({argv + 1, argv + argc});
    } catch (const Failure& failure) {
        return report(failure.what(), failure.status());
    } catch (const std::exception& error) {
        return report(error.what(), ExitStatus::Failed);
    }
}
