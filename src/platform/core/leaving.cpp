#include "platform/core/leaving.h"

#include <QtCore/private/qobject_p.h>
#include <QtCore/private/qthread_p.h>
#include <dlfcn.h>
#include <linux/membarrier.h>
#include <pthread.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>

#include "libraries.h"
#include "platform/core/game_signals.h"

namespace nv::platform {

namespace detail {

// The library is loaded on the game's main thread.
MainThreadUses mainThreadUses;
std::atomic<pid_t> leaver = 0;

}  // namespace detail

namespace {

/// An exit() waits no longer than this for our uses of Qt on other threads: the game's main thread may be held in one
/// by the very thread that leaves, through a lock of the game's own.
constexpr auto kMostWaitForUses = std::chrono::seconds(2);
/// More than the platform layer registers.
constexpr std::size_t kMostStops = 16;

/// Uses of Qt under way on threads other than the main one, and on this thread.
std::atomic<int> usesElsewhere = 0;
thread_local int usesOnThisThread = 0;
/// Where our work began; 0 before it has. A forked child that has not begun it anew has none of our threads, nor
/// Qt's, and nothing of ours to stop.
std::atomic<pid_t> processOfWork = 0;

bool isOnMainThread() {
    return __builtin_thread_pointer() == detail::mainThreadUses.thread;
}

bool isWorkElsewhere() {
    return processOfWork.load() != getpid();
}

/// Where nothing has said so, as in a program that links the platform layer itself, our work begins with the first
/// thing that Qt makes for it.
void noteWork() {
    pid_t none = 0;
    processOfWork.compare_exchange_strong(none, getpid());
}

using HeldWorkOfThread = HeldWork* (*)();
using ReleaseHeld = void (*)(bool mayWait);

/// The loader's, in a launched game.
const auto heldWorkOfThread = reinterpret_cast<HeldWorkOfThread>(dlsym(RTLD_DEFAULT, kHeldWorkSymbol));
const auto releaseHeld = reinterpret_cast<ReleaseHeld>(dlsym(RTLD_DEFAULT, kReleaseHeldSymbol));

HeldWork& heldWorkHere() {
    return heldWorkOfThread ? *heldWorkOfThread() : detail::unheldWork;
}

/// For the main thread, as it begins our work.
void noteMainThread() {
    detail::mainThreadUses.thread = __builtin_thread_pointer();
    detail::mainThreadUses.work = &heldWorkHere();
    detail::mainThreadUses.work->scope = detail::mainThreadUses.events;
}

/// As the library is loaded, on the main thread.
[[maybe_unused]] const bool isMainThreadNoted = [] {
    noteMainThread();
    detail::mainThreadUses.isFencedByExit =
        syscall(SYS_membarrier, MEMBARRIER_CMD_REGISTER_PRIVATE_EXPEDITED, 0, 0) == 0;
    return true;
}();

/// Qt's count of the events that it hands on on this thread, which it keeps in the thread's private part, whose type
/// it does not export, so a sanitized build cannot check the cast. Stable for the life of the thread.
__attribute__((no_sanitize("vptr"))) const int* eventsOfThisThread() {
    return &static_cast<QThreadPrivate*>(QObjectPrivate::get(QThread::currentThread()))->data->scopeLevel;
}

/// Objects of ours on the main thread, whose events and their children's are ours, not the game's.
std::array<std::atomic<const QObject*>, 16> ours{};

bool isCountedAsOurs(const QObject* object) {
    return std::ranges::any_of(ours, [&](const std::atomic<const QObject*>& known) { return known == object; });
}

/// The object or one of its parents.
bool isOurs(const QObject& receiver) {
    for (const QObject* object = &receiver; object; object = object->parent()) {
        if (isCountedAsOurs(object)) {
            return true;
        }
    }
    return false;
}

/// Whether code of the game's sees every event: an event filter of its own on its application, or the application's
/// own class, which may hand events on its own way. Qt does not export the type of the application's private part, so
/// a sanitized build cannot check the cast.
__attribute__((no_sanitize("vptr"))) bool isEveryEventTheGames() {
    static const bool isApplicationTheGames = [] {
        const char* name = QCoreApplication::instance()->metaObject()->className();
        return std::strcmp(name, "QGuiApplication") != 0 && std::strcmp(name, "QApplication") != 0 &&
               std::strcmp(name, "QCoreApplication") != 0;
    }();
    const QObjectPrivate* application = QObjectPrivate::get(QCoreApplication::instance());
    return isApplicationTheGames ||
           (application->extraData &&
            std::ranges::any_of(application->extraData->eventFilters, [](const QPointer<QObject>& filter) {
                return filter && !isCountedAsOurs(filter.data());
            }));
}

/// Whether handing the receiver its event is our work: inside our work, unless it goes to the game's application,
/// widgets or windows; elsewhere, for an object of ours.
bool isOurEvent(const QObject& receiver, bool isInOurWork) {
    return isInOurWork ? !detail::isTheGames(receiver) : isOurs(receiver);
}

/// Qt calls it as it begins to hand any event on, on any thread, before the application's and the receiver's filters.
/// What the main thread holds comes before any code of the game's, and where nothing of ours runs; handing an object
/// of ours the event is our work, unless code of the game's sees it first.
bool holdAsTheEventSays(void** event) {
    if (__builtin_thread_pointer() != detail::mainThreadUses.thread) {
        return false;
    }
    HeldWork& work = *detail::mainThreadUses.work;
    const unsigned long long next = bitOfLevel(*detail::mainThreadUses.events + 1);
    const bool isInOurWork = holds(work);
    // Where code of the game's sees every event first, our filter holds them again once it has.
    const bool isOurs = isOurEvent(*static_cast<const QObject*>(event[0]), isInOurWork) && !isEveryEventTheGames();
    if (work.pending != 0 && (!isOurs || !isInOurWork)) {
        work.levels &= ~next;
        detail::letHeldSignalsCome();
    }
    if (isOurs) {
        work.levels |= next;
    } else {
        work.levels &= ~next;
    }
    return false;
}

/// As Qt is about to wait for events on the main thread, no work of ours is under way there.
void letHeldSignalsComeBeforeWaiting() {
    if (detail::mainThreadUses.work->pending != 0 && !holds(*detail::mainThreadUses.work)) {
        detail::letHeldSignalsCome();
    }
}

void fenceEveryThread() {
    if (!detail::mainThreadUses.isFencedByExit ||
        syscall(SYS_membarrier, MEMBARRIER_CMD_PRIVATE_EXPEDITED, 0, 0) != 0) {
        std::atomic_thread_fence(std::memory_order_seq_cst);
    }
}

/// Never destroyed: a game that leaves from one thread may still be starting us, or using us, on another.
struct Leaving {
    std::mutex mutex;
    /// Told whenever a use under way ends, once exit() has begun.
    std::condition_variable usesHaveFallen;
};

/// Made in place: the first to ask may be a handler of a signal that interrupted the allocator.
Leaving& leaving() {
    alignas(Leaving) static std::byte place[sizeof(Leaving)];
    static auto& leaving = *new (place) Leaving;
    return leaving;
}

/// Going through them, as registering them, takes no lock and allocates nothing: a signal handler of the game's may
/// call exit() on a thread that it has interrupted anywhere, in the allocator among other places.
std::array<std::atomic<void (*)()>, kMostStops> stops{};

void runStops() {
    if (isWorkElsewhere()) {
        return;
    }
    // Our stops allocate, and a signal that lands in the allocator meanwhile must not have the game's handler call
    // exit() there, nor run our stops again inside them. In a game the loader holds such a handler while exit() runs
    // them, and, as a use, while the application object's end runs them; an exit() that begins elsewhere meanwhile
    // waits for them. In a program of ours this thread blocks the signals until they are done.
    const UseOfQt counted;
    const OurThreadsBlockGameSignals blocking;
    for (const std::atomic<void (*)()>& slot : stops) {
        void (*stop)() = slot.load();
        if (!stop) {
            return;
        }
        stop();
    }
}

void beginExit() {
    fenceEveryThread();
    // The uses under way on this thread are those that have called exit(): they never end.
    const bool isMain = isOnMainThread();
    const int own = isMain ? 0 : usesOnThisThread;
    const auto haveEnded = [isMain, own] {
        return usesElsewhere.load() <= own &&
               (isMain || detail::mainThreadUses.count.load(std::memory_order_relaxed) == 0);
    };
    {
        std::unique_lock lock(leaving().mutex);
        leaving().usesHaveFallen.wait_for(lock, kMostWaitForUses, haveEnded);
    }
    runStops();
}

/// Those that lie deeper on the main thread's stack than the place.
void endUsesBelow(const void* stack) {
    detail::MainThreadUses& uses = detail::mainThreadUses;
    int depth = uses.count.load(std::memory_order_relaxed);
    while (depth > 0 && depth <= detail::kMostRecordedUses && uses.uses[depth - 1].place < stack) {
        --depth;
    }
    uses.count.store(depth, std::memory_order_relaxed);
}

/// The signals held, if it holds, at the levels of the uses that are still under way.
void holdAsTheUsesSay() {
    detail::MainThreadUses& uses = detail::mainThreadUses;
    HeldWork& work = *uses.work;
    const int count = std::min(uses.count.load(std::memory_order_relaxed), detail::kMostRecordedUses);
    unsigned long long levels = 0;
    for (int depth = 0; depth < count; ++depth) {
        levels |= bitOfLevel(uses.uses[depth].level);
    }
    work.levels = levels;
    std::atomic_signal_fence(std::memory_order_seq_cst);
}

/// Called as a thread jumps, from a handler of the game's say: on the main thread the uses below the place that it goes
/// to end, and what they held comes, before the game's code goes on.
void jumpsTo(const void* stack) {
    if (!isOnMainThread()) {
        return;
    }
    detail::MainThreadUses& uses = detail::mainThreadUses;
    if (stack) {
        endUsesBelow(stack);
        holdAsTheUsesSay();
    } else {
        uses.isJumpUnseen.store(true, std::memory_order_relaxed);
    }
    if (uses.work->pending != 0 && !holds(*uses.work) && releaseHeld) {
        releaseHeld(false);
    }
}

/// The thread that runs our stop holds the game's handlers that would interrupt it: on the main thread as a use, which
/// lets them come while Qt hands an event on inside it, to the game's code perhaps.
void stopHere() {
    if (isOnMainThread()) {
        const UseOfQt counted;
        beginExit();
        return;
    }
    if (!heldWorkOfThread) {
        beginExit();
        return;
    }
    static constexpr int kAlways = 0;
    HeldWork& work = *heldWorkOfThread();
    const HeldWork outer = work;
    work.levels = bitOfLevel(kAlways);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work.scope = &kAlways;
    beginExit();
    work.scope = outer.scope;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work.levels = outer.levels;
    if (releaseHeld) {
        releaseHeld(true);
    }
}

/// Whatever thread leaves first runs our stop; the loader has others wait for it.
LeavingHooks::Leaving leave() {
    // A forked child has only the thread that forked, and our stops would wait for threads of the parent's.
    if (isWorkElsewhere()) {
        return LeavingHooks::Leaving::NotOurs;
    }
    const pid_t self = gettid();
    pid_t first = 0;
    if (!detail::leaver.compare_exchange_strong(first, self)) {
        return first == self ? LeavingHooks::Leaving::OnLeaver : LeavingHooks::Leaving::Elsewhere;
    }
    stopHere();
    return LeavingHooks::Leaving::First;
}

void leaveAtExit() {
    leave();
}

/// The loader of a launched game takes exit(), the return from main(), the game's signal handlers and its jumps, from
/// the moment that the platform layer is loaded, and runs our stop before any exit handler.
LeavingHooks hooks{.leave = leave, .jumpsTo = jumpsTo};

const bool isBeforeAnyHandler = [] {
    using Register = void (*)(LeavingHooks*);
    const auto registerLeaving = reinterpret_cast<Register>(dlsym(RTLD_DEFAULT, kLeavingHooksSymbol));
    if (registerLeaving) {
        registerLeaving(&hooks);
    }
    return registerLeaving != nullptr;
}();

/// exit() runs what is registered with it the newest first, and that is how it destroys what Qt keeps. Without the
/// loader, as in a program that links the platform layer itself, our stop is registered after each thing that Qt is
/// known to make for us.
void beginExitBeforeWhatIsMade() {
    noteWork();
    static std::once_flag postRoutineIsAdded;
    std::call_once(postRoutineIsAdded, [] { qAddPostRoutine(runStops); });
    if (!isBeforeAnyHandler) {
        std::atexit(leaveAtExit);
    }
}

}  // namespace

void stopWhenLeaving(void (*stop)()) {
    for (std::atomic<void (*)()>& slot : stops) {
        void (*found)() = nullptr;
        if (slot.compare_exchange_strong(found, stop) || found == stop) {
            beginExitBeforeWhatIsMade();
            return;
        }
    }
    std::abort();
}

void prepareForLeaving(const std::function<void()>& make) {
    if (make) {
        // What Qt makes once, such as the TLS library and its certificates, takes many allocations: as a use of ours, a
        // handler of the game's that calls exit() after it has interrupted it waits until it is done.
        const UseOfQt counted;
        make();
    }
    beginExitBeforeWhatIsMade();
}

void countAsOurs(const QObject& object, bool isOurs) {
    for (std::atomic<const QObject*>& slot : ours) {
        const QObject* expected = isOurs ? nullptr : &object;
        if (slot.compare_exchange_strong(expected, isOurs ? &object : nullptr)) {
            return;
        }
    }
}

bool hasExitBegun() {
    return detail::leaver.load() != 0;
}

void beginWorkHere() {
    // A child that the game forks as its parent leaves plays on.
    if (processOfWork.exchange(getpid()) != getpid()) {
        detail::leaver = 0;
    }
    noteMainThread();
    if (QCoreApplication::instance() && releaseHeld) {
        detail::mainThreadUses.events = eventsOfThisThread();
        detail::mainThreadUses.work->scope = detail::mainThreadUses.events;
        static std::once_flag isRegistered;
        std::call_once(isRegistered, [] {
            QInternal::registerCallback(QInternal::EventNotifyCallback, holdAsTheEventSays);
            if (QAbstractEventDispatcher* dispatcher = QAbstractEventDispatcher::instance()) {
                QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, dispatcher,
                                 letHeldSignalsComeBeforeWaiting, Qt::DirectConnection);
            }
        });
    }
}

namespace detail {

bool beginUseElsewhere() {
    ++usesOnThisThread;
    ++usesElsewhere;
    return leaver.load() == 0;
}

void endUseElsewhere() {
    --usesOnThisThread;
    --usesElsewhere;
    if (leaver.load() != 0) {
        tellThatUsesHaveFallen();
    }
}

bool isTheGames(const QObject& receiver) {
    if (&receiver == QCoreApplication::instance() || receiver.isWidgetType()) {
        return true;
    }
    return receiver.isWindowType() && !isCountedAsOurs(&receiver);
}

void holdWhileQtHandsOnOurEvent(const QObject& receiver) {
    HeldWork& work = *mainThreadUses.work;
    const int level = *mainThreadUses.events;
    if (isOurEvent(receiver, (work.levels & bitOfLevel(level - 1)) != 0)) {
        work.levels |= bitOfLevel(level);
    }
}

void letHeldSignalsCome() {
    HeldWork& work = *mainThreadUses.work;
    if (!releaseHeld) {
        return;
    }
    // Unheld meanwhile, whether or not it holds: a handler that runs now may jump out, and the jump says how it holds.
    const unsigned long long levels = work.levels;
    work.levels = 0;
    std::atomic_signal_fence(std::memory_order_seq_cst);
    releaseHeld(true);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    work.levels = levels;
}

/// Its own frame lies below its caller's, where every use under way lies.
[[gnu::noinline]] void endUsesJumpedOver() {
    mainThreadUses.isJumpUnseen.store(false, std::memory_order_relaxed);
    endUsesBelow(__builtin_frame_address(0));
    holdAsTheUsesSay();
}

void tellThatUsesHaveFallen() {
    // Under the lock, so that a thread that leaves cannot miss it between its look and its wait.
    const std::scoped_lock lock(leaving().mutex);
    leaving().usesHaveFallen.notify_all();
}

}  // namespace detail

}  // namespace nv::platform
