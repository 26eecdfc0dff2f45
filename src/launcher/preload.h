#pragma once

#include <dlfcn.h>

#include "libraries.h"

// What the parts of libnvpreload.so share: the loader of the product, and the game's signals and its leaving.
namespace nv::preload {

/// Whether this process has Qt's GUI: only then are main(), exit() and the signal handlers taken.
bool isGame();

/// What the platform layer has registered, once it is loaded.
const LeavingHooks* leavingHooks();

/// The C library's own, looked up once outside any signal handler where that can be: the look-up may take the
/// loader's lock, which the interrupted thread may hold.
template <typename Function>
Function real(Function& found, const char* name) {
    Function function = __atomic_load_n(&found, __ATOMIC_ACQUIRE);
    if (!function) {
        function = reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
        __atomic_store_n(&found, function, __ATOMIC_RELEASE);
    }
    return function;
}

/// In a game, before the product is loaded.
void takeSignalsAndLeaving();

/// The calling thread's.
const HeldWork& heldWork();

/// A jump of the calling thread's to this place on its stack leaves behind the marks of thread starts below it.
void forgetMarksBelow(const void* stack);

}  // namespace nv::preload
