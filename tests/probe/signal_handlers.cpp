// A Qt GUI program that makes no application object: it sets signal handlers in each of the C library's ways, asks for
// them back, raises the signals and prints a line for what it sees, then leaves from a handler with status 3. What it
// prints must not depend on what is loaded into it.

#include <signal.h>
#include <unistd.h>

#include <QGuiApplication>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

volatile sig_atomic_t lastSignal = 0;
volatile sig_atomic_t lastValue = 0;
volatile sig_atomic_t wasOtherBlocked = 0;
volatile sig_atomic_t hadContext = 0;

void plain(int signal) {
    lastSignal = signal;
    sigset_t mask;
    pthread_sigmask(SIG_BLOCK, nullptr, &mask);
    wasOtherBlocked = sigismember(&mask, SIGUSR2);
}

void informed(int signal, siginfo_t* information, void* context) {
    lastSignal = signal;
    lastValue = information->si_value.sival_int;
    hadContext = context != nullptr;
}

void leave(int /*signal*/) {
    std::exit(3);
}

std::string nameOf(void* handler) {
    if (handler == reinterpret_cast<void*>(SIG_DFL)) {
        return "default";
    }
    if (handler == reinterpret_cast<void*>(SIG_IGN)) {
        return "ignored";
    }
    if (handler == reinterpret_cast<void*>(&plain)) {
        return "plain";
    }
    if (handler == reinterpret_cast<void*>(&informed)) {
        return "informed";
    }
    return "another";
}

/// The handler, its flags that a program sets, and whether its mask holds SIGUSR2.
void sayAsked(const char* step, int signal) {
    struct sigaction now {};
    sigaction(signal, nullptr, &now);
    const int flags = now.sa_flags & (SA_SIGINFO | SA_RESTART | SA_RESETHAND | SA_NODEFER | SA_ONSTACK);
    std::printf("%s: %s, flags %#x, mask with SIGUSR2 %d\n", step,
                nameOf(reinterpret_cast<void*>(now.sa_handler)).c_str(), flags, sigismember(&now.sa_mask, SIGUSR2));
}

void sayRaised(const char* step, int signal) {
    lastSignal = 0;
    raise(signal);
    std::printf("%s: ran for %d, SIGUSR2 blocked %d\n", step, static_cast<int>(lastSignal),
                static_cast<int>(wasOtherBlocked));
}

}  // namespace

int main() {
    // A call into Qt's GUI, which keeps it linked.
    std::printf("desktop settings aware: %d\n", static_cast<int>(QGuiApplication::desktopSettingsAware()));
    std::setvbuf(stdout, nullptr, _IONBF, 0);

    struct sigaction action {};
    action.sa_handler = plain;
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    sigaddset(&action.sa_mask, SIGUSR2);
    struct sigaction previous {};
    sigaction(SIGUSR1, &action, &previous);
    std::printf("sigaction's first previous: %s\n", nameOf(reinterpret_cast<void*>(previous.sa_handler)).c_str());
    sayAsked("sigaction", SIGUSR1);
    sayRaised("sigaction", SIGUSR1);

    action.sa_sigaction = informed;
    action.sa_flags = SA_SIGINFO | SA_RESETHAND;
    sigaction(SIGUSR1, &action, &previous);
    std::printf("sigaction's second previous: %s\n", nameOf(reinterpret_cast<void*>(previous.sa_handler)).c_str());
    sayAsked("with information", SIGUSR1);
    sigqueue(getpid(), SIGUSR1, sigval{.sival_int = 42});
    std::printf("with information: ran for %d with %d, context %d\n", static_cast<int>(lastSignal),
                static_cast<int>(lastValue), static_cast<int>(hadContext));
    sayAsked("reset once handled", SIGUSR1);

    std::printf("signal's first previous: %s\n", nameOf(reinterpret_cast<void*>(signal(SIGUSR2, plain))).c_str());
    std::printf("signal's second previous: %s\n", nameOf(reinterpret_cast<void*>(signal(SIGUSR2, SIG_IGN))).c_str());
    sayAsked("ignored", SIGUSR2);
    sayRaised("ignored", SIGUSR2);
    sysv_signal(SIGUSR2, plain);
    sayAsked("sysv_signal", SIGUSR2);
    sayRaised("sysv_signal", SIGUSR2);
    sayAsked("sysv_signal once handled", SIGUSR2);

    signal(SIGTERM, leave);
    raise(SIGTERM);
    return EXIT_FAILURE;
}
