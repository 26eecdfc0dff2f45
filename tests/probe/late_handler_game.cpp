// A Qt game that leaves once its window is active, while the library's start-up is still at work, in the way that its
// first argument names:
//
//     late-handler-game exit|exit-from-thread|return-undestroyed [HOME]
//
// exit leaves from its event loop, exit-from-thread from another thread while that loop goes on, and
// return-undestroyed returns from main() with its application object left as it is. Just before, it registers an exit
// handler, as Qt does for each thing that it makes lazily. That handler must find the library's stop begun, which the
// loader runs before any exit handler: otherwise the game says so and ends with status 3. Else it ends with status 0.
//
// Given the sandbox's HOME, it first asks the local services for a page, and then holds a second request open as it
// leaves: all of it sent but the empty line that ends its head. Its first exit handler, which exit() runs last, once it
// has destroyed what the services made for the first page, ends that request, and asks once more on a new connection.
// The services must refuse the first with status 503 and leave the other unanswered, otherwise the game ends with
// status 4.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QFile>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>
#include <QUrl>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <thread>
#include <utility>

#include "platform/core/leaving.h"

namespace {

constexpr int kHandlerRanFirst = 3;
constexpr int kServedAsItLeft = 4;
constexpr int kRefused = 503;
/// After its window is first active: a game that leaves while Qt is still showing its windows, and ours, on its main
/// thread crashes by itself.
constexpr std::chrono::milliseconds kWindowsAreShown(50);
constexpr const char* kPage = "GET /class.php HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n";
/// Far longer than the services take to refuse a request, even under a sanitizer.
constexpr timeval kMostWaitForAnAnswer{.tv_sec = 0, .tv_usec = 500'000};

/// Where the local services are.
sockaddr_in services{};
/// The request that the game holds open as it leaves, or -1.
int heldRequest = -1;

void registerLateHandler() {
    std::atexit([] {
        if (!nv::platform::hasExitBegun()) {
            std::fputs("late-handler-game: an exit handler ran before the library's stop\n", stderr);
            std::_Exit(kHandlerRanFirst);
        }
    });
}

[[noreturn]] void failToAsk(const char* reason) {
    std::fprintf(stderr, "late-handler-game: %s\n", reason);
    std::_Exit(kServedAsItLeft);
}

/// The local services that the sandbox names in the home.
void findServices(const QString& home) {
    QFile file(home + "/deployment.json");
    if (!file.open(QIODevice::ReadOnly)) {
        failToAsk("the home names no local services");
    }
    const QUrl url(QJsonDocument::fromJson(file.readAll())["services"]["page"].toString());
    services = {.sin_family = AF_INET, .sin_port = htons(url.port())};
    inet_pton(AF_INET, url.host().toLatin1().constData(), &services.sin_addr);
}

int connectToServices(const timeval& timeout = {.tv_sec = 5}) {
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    if (connect(connection, reinterpret_cast<const sockaddr*>(&services), sizeof services) != 0) {
        failToAsk("cannot reach the local services");
    }
    return connection;
}

void send(int connection, std::string_view bytes) {
    ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
}

/// Reads the whole reply and closes the connection. 0 for none.
int statusOf(int connection) {
    std::string reply;
    char bytes[4096];
    for (ssize_t size = 0; (size = recv(connection, bytes, sizeof bytes, 0)) > 0;) {
        reply.append(bytes, static_cast<std::size_t>(size));
    }
    close(connection);
    int status = 0;
    return std::sscanf(reply.c_str(), "HTTP/1.1 %d", &status) == 1 ? status : 0;
}

void askAndHoldARequest(const QString& home) {
    findServices(home);
    const int first = connectToServices();
    send(first, std::string(kPage) + "\r\n");
    if (statusOf(first) != 200) {
        failToAsk("the local services do not serve the page");
    }
    heldRequest = connectToServices();
    send(heldRequest, kPage);
}

void askAsTheGameHasLeft() {
    if (heldRequest < 0) {
        return;
    }
    send(heldRequest, "\r\n");
    if (const int status = statusOf(heldRequest); status != kRefused) {
        std::fprintf(stderr, "late-handler-game: the local services answered %d to the held request\n", status);
        std::_Exit(kServedAsItLeft);
    }
    const int late = connectToServices(kMostWaitForAnAnswer);
    send(late, std::string(kPage) + "\r\n");
    if (const int status = statusOf(late); status != 0) {
        std::fprintf(stderr, "late-handler-game: the local services answered %d to a new request\n", status);
        std::_Exit(kServedAsItLeft);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        return EXIT_FAILURE;
    }
    const std::string_view way = argv[1];
    const QString home = argc == 3 ? argv[2] : "";
    // The first, so that exit() runs it last.
    std::atexit(askAsTheGameHasLeft);
    // Never destroyed, as a game that makes it with new.
    auto* application = new QGuiApplication(argc, argv);
    auto* window = new QWindow;
    window->resize(1334, 750);
    window->show();
    QObject::connect(application, &QGuiApplication::focusWindowChanged, [way, home] {
        static bool isStarted = false;
        if (std::exchange(isStarted, true)) {
            return;
        }
        if (!home.isEmpty()) {
            askAndHoldARequest(home);
        }
        if (way == "exit-from-thread") {
            std::thread([] {
                std::this_thread::sleep_for(kWindowsAreShown);
                registerLateHandler();
                std::exit(EXIT_SUCCESS);
            }).detach();
            return;
        }
        QTimer::singleShot(kWindowsAreShown, [way] {
            registerLateHandler();
            if (way == "exit") {
                std::exit(EXIT_SUCCESS);
            }
            QCoreApplication::exit();
        });
    });
    QGuiApplication::exec();
    return EXIT_SUCCESS;
}
