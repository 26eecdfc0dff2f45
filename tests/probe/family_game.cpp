// A plain Qt game that knows nothing of the library, and looks at its own family: its children, what wait() and its
// handler of SIGCHLD tell it, a pipe of its own, and its memory. It shows a window, makes a pipe without O_CLOEXEC,
// says "pipe:[INODE]" and "ready" on standard output once its window is active, and waits for a file named "go" in
// FOLDER:
//
//     family-game WAY FOLDER [reaps-orphans]
//
// Then, in the way pipe, it closes the pipe's write end and says "the pipe ends" once its reader sees the end, or
// "the pipe stays open" after 5 s, with status 3. In the way wait, it forks a child that exits at once and calls
// wait() until it fails, and says how many children it has reaped; after 10 s it says "wait() still waits" and ends
// with status 3. In the way sigchld, its handler of SIGCHLD, set before anything else, reaps every child that has
// ended; it forks a child that exits at once and says which other children its handler has reaped, with status 4 if
// any. In the way memory, it has written 64 MB of its own before anything else, and writes them again: it says whether
// its pages stayed its own or how many were copied meanwhile, as the kernel copies a page that a child process had of
// it, with status 5. In the way play, it forks a child that sleeps for a minute, holding what the game holds, says
// "playing" and lives until it is killed. It ends with status 2 if no "go" comes. With reaps-orphans it adopts the
// orphans of its descendants, as a game's launcher may, from its start.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

constexpr std::chrono::seconds kMostWaitForGo(60);
constexpr int kMostPipeMilliseconds = 5000;
constexpr std::chrono::seconds kMostWait(10);
constexpr std::chrono::seconds kChildSleeps(60);
constexpr int kNeverWent = 2;
constexpr int kStillWaiting = 3;
constexpr int kReapedOthers = 4;
constexpr int kCopiedPages = 5;
constexpr std::size_t kOwnBytes = 64 << 20;
constexpr std::size_t kPageBytes = 4096;
/// Far more than the pages that the game's writing faults in for other reasons, far fewer than its own.
constexpr long kMostCopiedPages = kOwnBytes / kPageBytes / 8;

/// What the handler of SIGCHLD has reaped.
std::array<std::atomic<pid_t>, 64> reaped{};
std::atomic<std::size_t> reapedCount = 0;

void onChild(int /*signal*/) {
    const int saved = errno;
    for (pid_t child; (child = waitpid(-1, nullptr, WNOHANG)) > 0;) {
        if (const std::size_t index = reapedCount++; index < reaped.size()) {
            reaped.at(index) = child;
        }
    }
    errno = saved;
}

pid_t forkExiting() {
    const pid_t child = fork();
    if (child == 0) {
        _exit(EXIT_SUCCESS);
    }
    return child;
}

/// Page by page, so that each page that a child had of the game's shows as one fault when the game writes it again.
char* writeOwnMemory() {
    void* own = mmap(nullptr, kOwnBytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (own == MAP_FAILED) {
        std::exit(EXIT_FAILURE);
    }
    madvise(own, kOwnBytes, MADV_NOHUGEPAGE);
    std::memset(own, 1, kOwnBytes);
    return static_cast<char*>(own);
}

int checkMemory(char* own) {
    rusage before{};
    getrusage(RUSAGE_THREAD, &before);
    for (std::size_t offset = 0; offset < kOwnBytes; offset += kPageBytes) {
        own[offset] = 2;
    }
    rusage after{};
    getrusage(RUSAGE_THREAD, &after);
    if (const long copied = after.ru_minflt - before.ru_minflt; copied >= kMostCopiedPages) {
        std::printf("%ld of its %zu pages were copied\n", copied, kOwnBytes / kPageBytes);
        return kCopiedPages;
    }
    std::puts("its pages stayed its own");
    return EXIT_SUCCESS;
}

int checkPipe(const std::array<int, 2>& pipe) {
    close(pipe[1]);
    pollfd reader{.fd = pipe[0], .events = POLLIN, .revents = 0};
    char byte = 0;
    if (poll(&reader, 1, kMostPipeMilliseconds) == 1 && read(pipe[0], &byte, 1) == 0) {
        std::puts("the pipe ends");
        return EXIT_SUCCESS;
    }
    std::puts("the pipe stays open");
    return kStillWaiting;
}

int checkWait() {
    forkExiting();
    std::thread([] {
        std::this_thread::sleep_for(kMostWait);
        std::puts("wait() still waits");
        std::fflush(stdout);
        std::_Exit(kStillWaiting);
    }).detach();
    int children = 0;
    while (wait(nullptr) > 0) {
        ++children;
    }
    std::printf("wait() has reaped %d\n", children);
    return EXIT_SUCCESS;
}

int checkHandler() {
    const pid_t own = forkExiting();
    const Clock::time_point deadline = Clock::now() + kMostWait;
    const auto isReaped = [own] {
        for (std::size_t index = 0; index < std::min(reapedCount.load(), reaped.size()); ++index) {
            if (reaped.at(index) == own) {
                return true;
            }
        }
        return false;
    };
    while (!isReaped() && Clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    int others = 0;
    for (std::size_t index = 0; index < std::min(reapedCount.load(), reaped.size()); ++index) {
        if (reaped.at(index) != own) {
            std::printf("the handler has reaped %d, which the game never started\n", reaped.at(index).load());
            ++others;
        }
    }
    std::printf("the handler has reaped the game's child: %s\n", isReaped() ? "yes" : "no");
    return others == 0 ? EXIT_SUCCESS : kReapedOthers;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3 && !(argc == 4 && std::string(argv[3]) == "reaps-orphans")) {
        return EXIT_FAILURE;
    }
    if (argc == 4) {
        prctl(PR_SET_CHILD_SUBREAPER, 1);
    }
    const std::string way = argv[1];
    char* const own = way == "memory" ? writeOwnMemory() : nullptr;
    const std::filesystem::path go = std::filesystem::path(argv[2]) / "go";
    if (way == "sigchld") {
        struct sigaction action {};
        action.sa_handler = onChild;
        action.sa_flags = SA_RESTART | SA_NOCLDSTOP;
        sigaction(SIGCHLD, &action, nullptr);
    }
    std::array<int, 2> pipe{};
    if (::pipe(pipe.data()) != 0) {
        return EXIT_FAILURE;
    }
    struct stat status {};
    fstat(pipe[0], &status);
    std::printf("pipe:[%lu]\n", static_cast<unsigned long>(status.st_ino));
    std::fflush(stdout);

    QGuiApplication application(argc, argv);
    QWindow window;
    window.resize(1334, 750);
    window.show();
    QObject::connect(&application, &QGuiApplication::focusWindowChanged, [&] {
        static bool isReady = false;
        if (std::exchange(isReady, true)) {
            return;
        }
        std::puts("ready");
        std::fflush(stdout);
        auto* poll = new QTimer(&application);
        QObject::connect(poll, &QTimer::timeout, [&, poll, deadline = Clock::now() + kMostWaitForGo] {
            if (Clock::now() >= deadline) {
                std::_Exit(kNeverWent);
            }
            if (!std::filesystem::exists(go)) {
                return;
            }
            poll->stop();
            int result = EXIT_SUCCESS;
            if (way == "pipe") {
                result = checkPipe(pipe);
            } else if (way == "wait") {
                result = checkWait();
            } else if (way == "sigchld") {
                result = checkHandler();
            } else if (way == "memory") {
                result = checkMemory(own);
            } else if (way == "play") {
                if (fork() == 0) {
                    std::this_thread::sleep_for(kChildSleeps);
                    _exit(EXIT_SUCCESS);
                }
                std::puts("playing");
                std::fflush(stdout);
                return;
            }
            std::fflush(stdout);
            application.exit(result);
        });
        poll->start(5);
    });
    return QGuiApplication::exec();
}
