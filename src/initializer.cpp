#include "hub/Quill/start_up.h"
#include "platform/application/application.h"

namespace {

/// The library's only way in: the loader runs it, usually before the game's main().
[[gnu::constructor]] void initialize() {
    static const nv::NRKMManager manager;
    nv::platform::Application::attach();
}

}  // namespace
