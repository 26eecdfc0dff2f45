#pragma once

#include <signal.h>

#include <cstdint>

#include "held_work.h"

// The file names of our libraries, as the build gives them, and what a launcher leaves for them. The launcher, the
// loader and the platform layer find one another by these names, and an installation keeps all of them in one folder.
namespace nv {

/// What a launcher preloads in place of our libraries. It loads the others only into a process that has Qt's GUI, so
/// that the programs on the way to the game and those that the game starts pay next to nothing for it.
inline constexpr const char* kLoaderLibrary = NV_LOADER_LIBRARY;
inline constexpr const char* kPlatformLibrary = NV_PLATFORM_LIBRARY;
inline constexpr const char* kProductLibrary = NV_PRODUCT_LIBRARY;

/// What the loader loads into the game from its own folder, each after the ones that it needs.
inline constexpr const char* kGameLibraries[] = {kPlatformLibrary, kProductLibrary};

/// Each of our libraries carries an ELF note with the identity of the build that made it, so that a launcher knows
/// its own libraries, and those of any other installation, from their files without running any of their code.
inline constexpr char kNoteOwner[] = "NVKeymappingHelper";
inline constexpr std::uint32_t kIdentityNoteType = 1;
/// Shared by the libraries and the launcher of one build.
inline constexpr char kBuildIdentity[] = NV_BUILD_IDENTITY;

/// The name and the description of a note each take whole words.
constexpr std::uint32_t noteWords(std::uint32_t size) {
    return (size + 3) / 4 * 4;
}

/// As the system lays out a note: the owner's name ends with a null character, and the identity with as many as fill
/// its last word.
struct IdentityNote {
    std::uint32_t ownerSize;
    std::uint32_t identitySize;
    std::uint32_t type;
    char owner[noteWords(sizeof kNoteOwner)];
    char identity[noteWords(sizeof kBuildIdentity)];
};

constexpr IdentityNote identityNote() {
    IdentityNote note{.ownerSize = sizeof kNoteOwner, .identitySize = sizeof note.identity, .type = kIdentityNoteType};
    for (std::uint32_t index = 0; index < sizeof kNoteOwner; ++index) {
        note.owner[index] = kNoteOwner[index];
    }
    for (std::uint32_t index = 0; index < sizeof kBuildIdentity; ++index) {
        note.identity[index] = kBuildIdentity[index];
    }
    return note;
}

/// A launcher changes these for the game, and keeps the player's value of each, and the value that it gave the game,
/// in the other two variables: "=" and the value, or nothing for one that is not set. The game hands its children the
/// player's values again, unless a start script on the way has changed the variable: then it only takes ours out.
inline constexpr struct {
    const char* variable;
    const char* playersValue;
    const char* launchedValue;
} kPlayersVariables[] = {{"LD_PRELOAD", "NV_PLAYERS_LD_PRELOAD", "NV_LAUNCHED_LD_PRELOAD"},
                         {"LD_LIBRARY_PATH", "NV_PLAYERS_LD_LIBRARY_PATH", "NV_LAUNCHED_LD_LIBRARY_PATH"}};
inline constexpr char kSetValueMark = '=';

/// What the loader, which takes exit(), the return from main(), the game's signal handlers and its jumps, calls in the
/// platform layer, once the platform layer has registered it.
struct LeavingHooks {
    /// How a call of exit(), or the return from main(), stands to our stop.
    enum class Leaving { NotOurs, First, OnLeaver, Elsewhere };
    /// Says how the calling thread leaves, and runs our stop if it leaves first: before any exit handler, so that our
    /// threads and our uses of Qt stop before anything of Qt's goes.
    Leaving (*leave)();
    /// The calling thread jumps to this place on its stack, or to one that the loader cannot read if null: what of ours
    /// lies below it ends there. Async-signal-safe.
    void (*jumpsTo)(const void* stack);
};

/// What the loader exports for the platform layer: it registers the hooks.
inline constexpr const char* kLeavingHooksSymbol = "nv_register_leaving";

/// What the loader exports for the platform layer: the calling thread's `HeldWork`, for the life of the thread.
inline constexpr const char* kHeldWorkSymbol = "nv_held_work";
/// And: lets the calling thread's held signals come, once it no longer holds. The kernel delivers them as they came.
/// `mayWait` off in a signal handler, where a signal whose handler the kernel has reset waits for the next time.
inline constexpr const char* kReleaseHeldSymbol = "nv_release_held";

/// The signals that the thread's own instruction raises: the interrupted work cannot go on, so they stay the game's
/// alone, and open on every thread.
inline constexpr int kFaultSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

/// What a thread of ours blocks: every signal but the faults, those that come from outside the thread among them.
inline sigset_t gameSignals() {
    sigset_t all;
    sigfillset(&all);
    for (const int fault : kFaultSignals) {
        sigdelset(&all, fault);
    }
    return all;
}

/// Where a thread of ours, or the main thread, starts threads of ours, or Qt starts them for us: the loader makes
/// each with the game's signals blocked, and leaves every other thread, and the caller's own mask, as they are.
struct OurThreadStarts {
    /// What was marked before, which is marked again as this ends, or as a jump leaves it behind: the loader's.
    const OurThreadStarts* outer;
    /// Qt's count of the events that it hands on in the calling thread, which code of the game's may see; null where
    /// the game's code runs in none.
    const int* eventsUnderWay;
    /// That count as the mark was made, where the threads are ours. Deeper, as Qt hands an event on meanwhile, they are
    /// ours where the thread holds the game's handlers (`HeldWork`), as Qt hands an object of ours its event, and the
    /// game's where it does not, in code of the game's.
    int ourEvents;
};

/// What the loader exports for the platform layer: it marks, for the calling thread, where threads of ours start, from
/// now on until the mark ends, keeping what was marked before in `outer`.
inline constexpr const char* kOurThreadStartsSymbol = "nv_start_our_threads";
/// And: the mark ends, and what was marked before it is marked again.
inline constexpr const char* kOurThreadStartsEndSymbol = "nv_end_our_threads";

}  // namespace nv
