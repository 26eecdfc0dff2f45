// libnvpreload.so, what nv-keymap preloads. Every program on the way to the game inherits the preload, and few of them
// are Qt GUI programs: a start script, a shell loop, a helper. So this library only looks whether the process has
// Qt's GUI, and only then loads the product and the platform layer from its own folder. It is built without the C++
// runtime and links nothing but the C library, so that a program with no Qt GUI pays for one small library and one
// lookup.

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdio>
#include <cstring>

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

[[gnu::constructor]] void loadProductIntoQtGui() {
    if (!hasQtGui()) {
        return;
    }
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
