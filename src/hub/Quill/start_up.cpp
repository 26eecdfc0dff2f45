#include "hub/Quill/start_up.h"

#include "hub/Quill/quill_manager.h"
#include "platform/application/application.h"
#include "platform/core/system.h"

namespace nv {

NRKMManager::NRKMManager() : activation_(platform::kApplicationDidBecomeActive.observe(&appLaunched)) {}

void NRKMManager::appLaunched() {
    // A player who holds a controller touches nothing that would keep the screen awake.
    platform::disableIdleTimer();
    start();
}

void NRKMManager::start() {
    QuillManager::sharedManager().showExplorer();
    QuillManager::sharedManager().doScanBluetooth();
}

}  // namespace nv
