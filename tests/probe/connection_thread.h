#pragma once

// For the programs that a test plays as games: whether Qt's thread for network connections runs, which only what is
// loaded into the game starts. Its end takes 100 ms here, as the TLS library's thread-local destructors may take a
// while, so that a game that leaves while they run sees it each time. Include it in one file of the program only.

#include <dlfcn.h>
#include <pthread.h>
#include <sys/prctl.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <thread>

namespace nv::test {
namespace {

/// The system keeps the first 15 bytes of the name that Qt gives it.
constexpr std::string_view kConnectionThreadName = std::string_view("QNetworkAccessManager thread").substr(0, 15);
constexpr std::chrono::milliseconds kThreadLocalDestructors(100);

bool isConnecting() {
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        std::string name;
        std::getline(std::ifstream(task.path() / "comm"), name);
        if (name == kConnectionThreadName) {
            return true;
        }
    }
    return false;
}

struct Start {
    void* (*routine)(void*);
    void* argument;
};

void* startSlowToEnd(void* start) {
    const Start started = *static_cast<Start*>(start);
    delete static_cast<Start*>(start);
    void* const result = started.routine(started.argument);
    char name[16] = {};
    prctl(PR_GET_NAME, name);
    if (name == kConnectionThreadName) {
        std::this_thread::sleep_for(kThreadLocalDestructors);
    }
    return result;
}

}  // namespace
}  // namespace nv::test

// Qt starts its threads through the program's own.
extern "C" int pthread_create(pthread_t* thread, const pthread_attr_t* attributes, void* (*routine)(void*),
                              void* argument) {
    using Create = int (*)(pthread_t*, const pthread_attr_t*, void* (*)(void*), void*);
    static const auto create = reinterpret_cast<Create>(dlsym(RTLD_NEXT, "pthread_create"));
    return create(thread, attributes, nv::test::startSlowToEnd, new nv::test::Start{routine, argument});
}
