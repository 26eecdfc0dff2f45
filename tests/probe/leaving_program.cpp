// A Qt GUI program that has the pictures named on its command line decoded ahead, or the addresses fetched, waits that
// many microseconds and leaves in the way that its first argument names:
//
//     leaving-program WAY MICROSECONDS PICTURE|ADDRESS|page:ADDRESS...
//
// An address after "page:" is fetched as a page's download is, kept off the player's own network, so that its host is
// looked up first.
//
// WAY is exit, exit-in-loop, exit-from-thread, exit-in-first-paint, return, return-undestroyed, quick-exit,
// return-saving, stopped-mid-decode, late-decode or twice-stopped. It exits with status 0 in each way, as a game does
// that leaves while the library's threads are still at work.
//
// exit-from-thread shows a window that it draws nothing in, with our overlay over it, which animates on every frame.
// Once the overlay has been painted, another thread waits and calls exit() while the main thread's event loop goes on.
// When exit() has run what the library registered with it, the main thread has the overlay exposed and repainted. If
// the overlay paints then, the program says so and exits with status 3.
//
// exit-in-first-paint has exit() run the library's stop before it paints, and shows such a window, with our overlay
// over it, whose first paint has another thread call exit() and waits until exit() has begun the library's stop. The
// paint then goes on into a group of views that is painted in a layer of its own, and once it is done the main thread
// waits for the end.
//
// return-saving shows such a window and overlay too, and fetches the addresses only once the overlay has been painted.
// Once Qt's thread for network connections has run for 100 ms, it leaves its event loop, says "saving" on its standard
// output and saves for 300 ms before it destroys its application object. If that thread is still there then, it says
// so and exits with status 4.
//
// stopped-mid-decode has the one picture named decoded from a pipe of its own, which gives it the picture's first bytes
// and then waits. It calls exit() once the decode has taken them, and as the pool's stop begins it gives the decode
// some bytes more, and then nothing. If the decode still has the pipe open when that stop has returned, it says so and
// exits with status 7.
//
// late-decode and twice-stopped ignore the rest of the command line. Each has a decode of its own wait, on a gate that
// it holds shut, until its application object has ended and the pool's stop has given the decode up. late-decode then
// opens the gate, and once the decode has ended, makes another application object and runs the main thread's events. If
// the decode's `then` runs, or what its functions hold is destroyed, it says so and exits with status 5. twice-stopped
// returns with the gate still shut and opens it a second into exit(). If the decode has ended by the time that the stop
// run by exit() has returned, it says so and exits with status 6.

#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QExposeEvent>
#include <QGuiApplication>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/application/application.h"
#include "platform/core/leaving.h"
#include "platform/core/run_loop.h"
#include "platform/http/http_client.h"
#include "platform/views/image_view.h"
#include "platform/views/picture_pool.h"
#include "platform/views/screen.h"
#include "platform/views/window.h"
#include "probe/connection_thread.h"

namespace {

using namespace nv::platform;

/// Drawn smaller than they are, so that a decode scales them too.
constexpr double kShownFraction = 0.6;
constexpr std::string_view kPagePrefix = "page:";

std::shared_ptr<View> decodeAhead(int count, char** files) {
    Screen::update({1920, 1080}, 1);
    auto panel = std::make_shared<View>(Rect{0, 0, 1920, 1080});
    panel->setHidden(true);
    for (int index = 0; index < count; ++index) {
        const std::string_view name = files[index];
        if (name.starts_with(kPagePrefix)) {
            sendHttpRequest({.url = std::string(name.substr(kPagePrefix.size())),
                             .localNetworkOrigins = std::vector<std::string>{}},
                            [](const HttpResult&) {});
            continue;
        }
        if (name.starts_with("http")) {
            sendHttpRequest({.url = files[index]}, [](const HttpResult&) {});
            continue;
        }
        const Image image = Image::load(files[index], "picture");
        panel->add<ImageView>(Rect::at({}, image.size() * kShownFraction), image);
    }
    panel->preparePicturesAhead();
    return panel;
}

constexpr int kPaintedAfterExit = 3;
/// Ample for the main thread's next turn of its event loop.
constexpr std::chrono::seconds kMostRepaintWait(30);

std::atomic<int> paints = 0;

/// Counts its paints, and asks for the next one on every frame.
class AnimatedWindow : public Window {
public:
    AnimatedWindow() : Window(kStatusBarLevel) {
        setBackgroundColor(Color::grey(0, 0.5));
        setHidden(false);
        frames_.startOnEveryFrame([this] { setNeedsDisplay(); });
    }

private:
    void draw(Canvas& canvas) const override {
        Window::draw(canvas);
        ++paints;
    }

    Timer frames_;
};

/// Between the thread that leaves and the main thread.
struct Repaint {
    std::atomic<bool> isExiting = false;
    std::atomic<bool> isAsked = false;
    std::mutex mutex;
    std::condition_variable tried;
    std::atomic<bool> isTried = false;
};

Repaint& repaint() {
    static auto& repaint = *new Repaint;
    return repaint;
}

/// Registered first, so exit() runs it after what the library registered.
void repaintWhileExiting() {
    Repaint& shared = repaint();
    if (!shared.isExiting) {
        return;
    }
    const int before = paints;
    shared.isAsked = true;
    std::unique_lock lock(shared.mutex);
    shared.tried.wait_for(lock, kMostRepaintWait, [&] { return shared.isTried.load(); });
    if (!shared.isTried || paints != before) {
        std::fprintf(stderr, "leaving-program: %s\n",
                     shared.isTried ? "the overlay painted after exit() had begun" : "the main thread did not repaint");
        std::_Exit(kPaintedAfterExit);
    }
}

QWindow* overlaySurface() {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->flags().testFlag(Qt::WindowTransparentForInput)) {
            return window;
        }
    }
    return nullptr;
}

/// The game's own timer: once exit() is under way, it has the window system ask the overlay for a new paint.
void repaintWhenAsked() {
    Repaint& shared = repaint();
    if (!shared.isAsked || shared.isTried) {
        return;
    }
    if (QWindow* surface = overlaySurface()) {
        QExposeEvent expose(QRect(QPoint(), surface->size()));
        QCoreApplication::sendEvent(surface, &expose);
        QEvent update(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(surface, &update);
    }
    const std::scoped_lock lock(shared.mutex);
    shared.isTried = true;
    shared.tried.notify_all();
}

/// A window that it draws nothing in, and what it keeps.
struct Game {
    QWindow window;
    std::shared_ptr<AnimatedWindow> overlay;
    Observation activation =
        kApplicationDidBecomeActive.observe([this] { overlay = std::make_shared<AnimatedWindow>(); });
    QTimer poll;
};

constexpr int kConnectionsOutlastTheApplication = 4;
constexpr auto kConnecting = std::chrono::milliseconds(100);
constexpr auto kSaving = std::chrono::milliseconds(300);

int returnSaving(int count, char** addresses) {
    auto* game = new Game;
    game->window.resize(640, 360);
    game->window.show();
    std::shared_ptr<View> panel;
    QObject::connect(&game->poll, &QTimer::timeout, [&panel, count, addresses] {
        using Clock = std::chrono::steady_clock;
        static std::optional<Clock::time_point> connecting;
        if (paints > 0 && !panel) {
            panel = decodeAhead(count, addresses);
        }
        if (!connecting && nv::test::isConnecting()) {
            connecting = Clock::now();
        }
        if (connecting && Clock::now() >= *connecting + kConnecting) {
            QCoreApplication::quit();
        }
    });
    game->poll.start(1);
    QGuiApplication::exec();
    std::puts("saving");
    std::fflush(stdout);
    std::this_thread::sleep_for(kSaving);
    panel.reset();
    delete game;
    delete QCoreApplication::instance();
    if (nv::test::isConnecting()) {
        std::fputs("leaving-program: the thread for connections is still there\n", stderr);
        return kConnectionsOutlastTheApplication;
    }
    return EXIT_SUCCESS;
}

int exitFromThread(unsigned long pause) {
    // Never destroyed: exit() would do that while the main thread goes on.
    static Game* const game = new Game;
    game->window.resize(640, 360);
    game->window.show();
    QObject::connect(&game->poll, &QTimer::timeout, [pause] {
        static bool isStarted = false;
        if (paints > 0 && !std::exchange(isStarted, true)) {
            std::thread([pause] {
                QThread::usleep(pause);
                repaint().isExiting = true;
                std::exit(EXIT_SUCCESS);
            }).detach();
        }
        repaintWhenAsked();
    });
    game->poll.start(1);
    return QGuiApplication::exec();
}

/// Far longer than a thread takes to start and call exit().
constexpr std::chrono::seconds kMostExitWait(10);
constexpr std::chrono::seconds kMostLife(30);

/// Has exit() begin in its first paint, before its subviews, which are painted together in a layer of their own.
class LeftInFirstPaint : public Window {
public:
    LeftInFirstPaint() : Window(kStatusBarLevel) {
        setHidden(false);
        auto* group = add<View>(Rect{10, 10, 100, 100});
        group->setAlpha(0.5);
        for (const double offset : {0, 20}) {
            group->add<View>(Rect{offset, offset, 50, 50})->setBackgroundColor(Color::white());
        }
    }

private:
    void draw(Canvas& canvas) const override {
        Window::draw(canvas);
        if (std::exchange(isLeaving_, true)) {
            return;
        }
        std::thread([] { std::exit(EXIT_SUCCESS); }).detach();
        const auto deadline = std::chrono::steady_clock::now() + kMostExitWait;
        while (!hasExitBegun() && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // Past this paint, the main thread keeps away from what exit() destroys.
        QTimer::singleShot(0, [] {
            std::this_thread::sleep_for(kMostLife);
            std::fputs("leaving-program: the program has not ended\n", stderr);
            std::_Exit(EXIT_FAILURE);
        });
    }

    mutable bool isLeaving_ = false;
};

int exitInFirstPaint() {
    // As the library's pools and requests have exit() run our stop, before anything is painted.
    prepareForLeaving();
    // Made before the game's window is shown, so that the overlay's first paint has it.
    Screen::update({640, 360}, 1);
    // Never destroyed: exit() would do that while the main thread goes on.
    [[maybe_unused]] static auto* const overlay =
        new std::shared_ptr<LeftInFirstPaint>(std::make_shared<LeftInFirstPaint>());
    static auto* const window = new QWindow;
    window->resize(640, 360);
    window->show();
    return QGuiApplication::exec();
}

constexpr int kLateDecodeHandsBack = 5;
constexpr int kSecondStopWaits = 6;
/// Far longer than the pool's stop waits.
constexpr std::chrono::seconds kMostGateWait(30);
/// Well past the moment that the end of a decode destroys its functions, if it does.
constexpr std::chrono::seconds kAfterDecode(1);
/// Well inside the two seconds that a stop of its own would wait for the decode.
constexpr std::chrono::seconds kGateOpensIntoExit(1);

/// Where a decode of the program's own waits. Never destroyed: the decode may still be at it while exit() ends.
struct Gate {
    std::mutex mutex;
    std::condition_variable changed;
    bool isEntered = false;
    bool isOpen = false;
    bool isPassed = false;
    bool isThenRun = false;
    int destroyed = 0;

    template <typename Condition>
    bool waitUntil(std::chrono::nanoseconds patience, const Condition& condition) {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, patience, condition);
    }
    template <typename Change>
    void change(const Change& change) {
        const std::scoped_lock lock(mutex);
        change();
        changed.notify_all();
    }
};

Gate& gate() {
    static auto& gate = *new Gate;
    return gate;
}

/// Held by a decode's functions: tells the gate when it is destroyed.
struct Held {
    ~Held() {
        gate().change([] { ++gate().destroyed; });
    }
};

/// Starts a decode that waits at the gate, until it is open, and ends the application object while it waits: the
/// pool's stop then waits out its deadline.
void stopWhileADecodeWaits(QGuiApplication* application) {
    Gate& shared = gate();
    PicturePool::shared().start(
        [&shared, held = std::make_shared<Held>()] {
            shared.change([&] { shared.isEntered = true; });
            shared.waitUntil(kMostGateWait, [&] { return shared.isOpen; });
            shared.change([&] { shared.isPassed = true; });
        },
        [&shared, held = std::make_shared<Held>()] { shared.change([&] { shared.isThenRun = true; }); });
    shared.waitUntil(kMostGateWait, [&] { return shared.isEntered; });
    delete application;
}

int lateDecode(QGuiApplication* application, int argc, char** argv) {
    Gate& shared = gate();
    stopWhileADecodeWaits(application);
    shared.change([&] { shared.isOpen = true; });
    if (!shared.waitUntil(kMostGateWait, [&] { return shared.isPassed; })) {
        std::fputs("leaving-program: the decode did not end\n", stderr);
        return EXIT_FAILURE;
    }
    shared.waitUntil(kAfterDecode, [&] { return shared.destroyed > 0; });
    // Only an application object has them delivered, as in a game that makes another.
    const QGuiApplication again(argc, argv);
    QCoreApplication::sendPostedEvents();
    const std::scoped_lock lock(shared.mutex);
    if (shared.isThenRun || shared.destroyed > 0) {
        std::fprintf(stderr, "leaving-program: a decode that ended after the stop %s\n",
                     shared.isThenRun ? "had its then run" : "had what it held destroyed");
        return kLateDecodeHandsBack;
    }
    return EXIT_SUCCESS;
}

/// Registered before the library's stop, so exit() runs it after that stop.
void expectDecodeStillWaiting() {
    const std::scoped_lock lock(gate().mutex);
    if (gate().isPassed) {
        std::fputs("leaving-program: the stop that exit() ran waited for the decode anew\n", stderr);
        std::_Exit(kSecondStopWaits);
    }
}

int twiceStopped(QGuiApplication* application) {
    std::atexit(expectDecodeStillWaiting);
    stopWhileADecodeWaits(application);
    // Registered after the library's stop, so exit() runs it first.
    std::atexit([] {
        std::thread([] {
            std::this_thread::sleep_for(kGateOpensIntoExit);
            gate().change([] { gate().isOpen = true; });
        }).detach();
    });
    return EXIT_SUCCESS;
}

constexpr int kDecodeReadsOn = 7;
/// What the picture is loaded by: its format and size.
constexpr std::size_t kHeaderLength = 24;
/// Of a picture far longer than that, each of which the pipe holds at once. Qt reads a file until it has the whole of
/// what it asks for, up to 16 KB.
constexpr std::size_t kFirstBytes = std::size_t{32} << 10;
constexpr std::size_t kBytesIntoStop = std::size_t{32} << 10;
constexpr auto kPatience = std::chrono::seconds(30);

/// The program's own end of the pipe, for reading and writing, and the pipe.
int pipeHeld = -1;
std::filesystem::path pipePath;

/// Whether a descriptor other than the program's own has the pipe open.
bool isPipeOpenElsewhere() {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        if (entry.path().filename() != std::to_string(pipeHeld) &&
            std::filesystem::read_symlink(entry.path(), error) == pipePath) {
            return true;
        }
    }
    return false;
}

template <typename Condition>
bool waitUntil(const Condition& condition) {
    for (const auto deadline = std::chrono::steady_clock::now() + kPatience; !condition();) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/// Registered before the library's stop, so exit() runs it after that stop.
void expectDecodeGivenUp() {
    if (isPipeOpenElsewhere()) {
        std::fputs("leaving-program: the decode still reads its picture after the pool's stop\n", stderr);
        std::_Exit(kDecodeReadsOn);
    }
}

int stoppedMidDecode(const char* picture) {
    std::ifstream in(picture, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    std::string folder = std::filesystem::temp_directory_path() / "leaving-program-XXXXXX";
    if (bytes.size() < kFirstBytes + kBytesIntoStop || !mkdtemp(folder.data())) {
        return EXIT_FAILURE;
    }
    pipePath = std::filesystem::path(folder) / "picture.png";
    if (mkfifo(pipePath.c_str(), S_IRUSR | S_IWUSR) != 0) {
        return EXIT_FAILURE;
    }
    // Held for writing as well as reading, so that the decode finds neither bytes nor the file's end.
    pipeHeld = open(pipePath.c_str(), O_RDWR | O_CLOEXEC);
    std::atexit(expectDecodeGivenUp);
    if (pipeHeld < 0 || write(pipeHeld, bytes.data(), kHeaderLength) != static_cast<ssize_t>(kHeaderLength)) {
        return EXIT_FAILURE;
    }
    std::string name = pipePath;
    char* names[] = {name.data()};
    const std::shared_ptr<View> panel = decodeAhead(1, names);
    const std::atomic<bool>& stopped = PicturePool::shared().hasStopped();
    const bool isTaken =
        write(pipeHeld, bytes.data(), kFirstBytes) == static_cast<ssize_t>(kFirstBytes) && waitUntil([] {
            int waiting = 0;
            return ioctl(pipeHeld, FIONREAD, &waiting) == 0 && waiting == 0 && isPipeOpenElsewhere();
        });
    if (!isTaken) {
        std::fputs("leaving-program: the decode did not read its picture\n", stderr);
        return EXIT_FAILURE;
    }
    std::thread([&stopped, more = bytes.substr(kFirstBytes, kBytesIntoStop)] {
        if (waitUntil([&] { return stopped.load(); })) {
            [[maybe_unused]] const ssize_t written = write(pipeHeld, more.data(), more.size());
        }
    }).detach();
    std::exit(EXIT_SUCCESS);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        return EXIT_FAILURE;
    }
    const std::string_view way = argv[1];
    const unsigned long pause = std::strtoul(argv[2], nullptr, 10);
    std::atexit(repaintWhileExiting);
    if (way == "exit-from-thread" || way == "exit-in-first-paint" || way == "return-saving") {
        Application::attach();
    }
    // Left undestroyed in the ways that never end it, as a game that makes it with new.
    auto* application = new QGuiApplication(argc, argv);
    if (way == "late-decode") {
        return lateDecode(application, argc, argv);
    }
    if (way == "twice-stopped") {
        return twiceStopped(application);
    }
    if (way == "stopped-mid-decode" && argc > 3) {
        return stoppedMidDecode(argv[3]);
    }
    if (way == "return-saving") {
        return returnSaving(argc - 3, argv + 3);
    }
    if (way == "exit-in-first-paint") {
        return exitInFirstPaint();
    }
    const std::shared_ptr<View> panel = decodeAhead(argc - 3, argv + 3);
    if (way == "exit-from-thread") {
        return exitFromThread(pause);
    }
    if (way == "exit-in-loop") {
        QTimer::singleShot(0, [pause] {
            QThread::usleep(pause);
            std::exit(EXIT_SUCCESS);
        });
        return QGuiApplication::exec();
    }
    QThread::usleep(pause);
    if (way == "exit") {
        std::exit(EXIT_SUCCESS);
    }
    if (way == "quick-exit") {
        std::quick_exit(EXIT_SUCCESS);
    }
    if (way == "return") {
        delete application;
    }
    return EXIT_SUCCESS;
}
