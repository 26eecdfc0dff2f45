#include "hub/Quill/start_up.h"

#include <utility>

#include "config/preferences.h"
#include "hub/Quill/quill_manager.h"
#include "platform/application/application.h"
#include "platform/core/run_loop.h"
#include "platform/core/system.h"
#include "platform/views/text_style.h"

namespace nv {
namespace {

/// An ideograph, which the system font may not have: its fallback is loaded too.
constexpr const char* kFontSample = "手柄";

}  // namespace

NRKMManager::NRKMManager() : activation_(platform::kApplicationDidBecomeActive.observe(&appLaunched)) {}

void NRKMManager::appLaunched() {
    // A player who holds a controller touches nothing that would keep the screen awake.
    platform::disableIdleTimer();
    static bool isFirst = true;
    if (!std::exchange(isFirst, false)) {
        start();
        return;
    }
    // The first start's largest steps take a turn each, so that none holds the game's frames, or its signal handlers,
    // for long: the records, which a first run writes, then the font, which the overlay's first text loads.
    preferences();
    platform::post([] {
        platform::measureText(kFontSample, {});
        platform::post(start);
    });
}

void NRKMManager::start() {
    QuillManager::sharedManager().showExplorer();
    QuillManager::sharedManager().doScanBluetooth();
}

}  // namespace nv
