// libnvpreload.so, what nv-keymap preloads. Every program on the way to the game inherits the preload, and few of them
// are Qt GUI programs: a start script, a shell loop, a helper. So this library only looks whether the process has
// Qt's GUI, and only then loads the product and the platform layer from its own folder. It is built without the C++
// runtime and links nothing but the C library, so that a program with no Qt GUI pays for one small library and one
// lookup.
//
// In a game it also takes exit() and the return from main(), which the loader binds to us before the C library, so
// that the platform layer stops its threads and its uses of Qt before any exit handler destroys what Qt keeps:
// whatever Qt makes lazily registers its handler after ours, and exit() runs the newest first. And it takes the game's
// signal handlers and its jumps (preload_signals.cpp): a handler that would interrupt our work, inside the allocator
// say, where its exit() would wait for ever on a lock that the work holds, runs once the work is done.

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdio>
#include <cstring>

#include "launcher/preload.h"
#include "libraries.h"

namespace {

/// Every Qt GUI program has it mapped by the time that libraries are initialized, and no other program has.
constexpr const char* kGuiLibrary = "libQt6Gui.so.6";
constexpr const char* kLogPrefix = "[NVKeymappingHelper] ";

/// Whether a mapped object is the library, found under its own name in some folder.
int isGuiLibrary(dl_phdr_info* object, std::size_t /*size*/, void* /*data*/) {
    const char* slash = std::strrchr(object->dlpi_name, '/');
    return slash && std::strcmp(slash + 1, kGuiLibrary) == 0;
}

/// Looks only at what is mapped: asking the system's loader for the library by name would have it search the disk.
bool hasQtGui() {
    return dl_iterate_phdr(&isGuiLibrary, nullptr) != 0;
}

enum class Kind : int { Unknown, Game, Other };

/// Whether this process has Qt's GUI. Known from our initializer on; a library that the loader initializes before us
/// may set a handler first.
Kind kind = Kind::Unknown;
/// What the platform layer has registered, once it is loaded.
const nv::LeavingHooks* hooks = nullptr;

[[gnu::constructor]] void loadProductIntoQtGui() {
    if (!nv::preload::isGame()) {
        return;
    }
    nv::preload::takeSignalsAndLeaving();
    // The system's loader has made a path of our name, whether it found us through LD_PRELOAD or the search path.
    Dl_info self{};
    if (!dladdr(reinterpret_cast<void*>(&loadProductIntoQtGui), &self) || !self.dli_fname) {
        return;
    }
    const char* slash = std::strrchr(self.dli_fname, '/');
    const int folderLength = slash ? static_cast<int>(slash - self.dli_fname) : 1;
    const char* folder = slash ? self.dli_fname : ".";
    // Each by its path: a library that another needs is then found loaded under its name, and no folder of the
    // search path, which the loader would look in first, can lend one of another installation.
    for (const char* library : nv::kGameLibraries) {
        char path[PATH_MAX];
        const int length = std::snprintf(path, sizeof path, "%.*s/%s", folderLength, folder, library);
        if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) {
            std::fprintf(stderr, "%scannot load %s from a path this long: %s\n", kLogPrefix, library, self.dli_fname);
            return;
        }
        // They stay for the life of the process. The product's initializer runs now, before the game's main() can
        // make the application object, and each binds its symbols as late as a preloaded library would.
        if (!dlopen(path, RTLD_LAZY)) {
            std::fprintf(stderr, "%s%s\n", kLogPrefix, dlerror());
            return;
        }
    }
}

}  // namespace

namespace nv::preload {

bool isGame() {
    Kind known = __atomic_load_n(&kind, __ATOMIC_RELAXED);
    if (known == Kind::Unknown) {
        known = hasQtGui() ? Kind::Game : Kind::Other;
        __atomic_store_n(&kind, known, __ATOMIC_RELAXED);
    }
    return known == Kind::Game;
}

const LeavingHooks* leavingHooks() {
    return __atomic_load_n(&hooks, __ATOMIC_ACQUIRE);
}

}  // namespace nv::preload

extern "C" {

[[gnu::visibility("default")]] void nv_register_leaving(nv::LeavingHooks* registered) {
    __atomic_store_n(&hooks, registered, __ATOMIC_RELEASE);
}

}  // extern "C"
