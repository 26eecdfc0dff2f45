#include "hub/Quill/start_up.h"

#include "hub/Quill/quill_manager.h"
#include "platform/application/application.h"
#include "platform/core/game_signals.h"
#include "platform/core/system.h"

namespace nv {

NRKMManager::NRKMManager() : activation_(platform::kApplicationDidBecomeActive.observe(&appLaunched)) {}

void NRKMManager::appLaunched() {
    // Our start-up takes many allocations on the game's main thread, and a handler of the game's that calls exit()
    // there while the allocator holds its lock would wait on it for ever. The signal waits for the end of this turn.
    const platform::GameSignalsBlocked held;
    // A player who holds a controller touches nothing that would keep the screen awake.
    platform::disableIdleTimer();
    start();
}

void NRKMManager::start() {
    QuillManager::sharedManager().showExplorer();
    QuillManager::sharedManager().doScanBluetooth();
}

}  // namespace nv
