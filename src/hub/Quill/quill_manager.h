#pragma once

#include <memory>
#include <thread>

#include "hub/Quill/overlay_window.h"

namespace nv {

class NVCentralViewController;

/// Owns the overlay window and the hub inside it.
class QuillManager final : public QuillWindowEventDelegate {
public:
    /// Lives as long as the process. Its first use must be on the game's main thread.
    static QuillManager& sharedManager();

    QuillManager();
    ~QuillManager() override;

    /// Makes the window and the hub on the first call.
    NVUIWindow& explorerWindow();
    void showExplorer();
    void doScanBluetooth();

    bool shouldHandleTouchAtPoint(platform::Point point) const override;
    bool canBecomeKeyWindow() const override;

private:
    std::thread::id mainThread_ = std::this_thread::get_id();
    std::shared_ptr<NVUIWindow> explorerWindow_;
    std::unique_ptr<NVCentralViewController> nvVC_;
};

}  // namespace nv
