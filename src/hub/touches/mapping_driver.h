#pragma once

#include <functional>

#include "engine/mapping.h"
#include "hub/link/link_packet.h"
#include "hub/overlay/panel_host.h"
#include "hub/touches/touch_table.h"

namespace nv {

/// Runs the engine on every display frame, on the controller's last report, and passes what comes out to the touch
/// table and the cursor.
class MappingDriver final : private NVJSDelegate {
public:
    /// `touchBegan` runs for every new touch.
    MappingDriver(TouchTable& touches, PanelHost& panels, FlyMouseCursor& cursor, std::function<void()> touchBegan);

    /// Null keeps the configuration that is being played. Either way the cursor is hidden.
    void load(const NVCFGEntity* configuration);

    void setDataCache(const InputReport& report) { buffer_.setDataCache(report.bytes); }

    /// The controller is gone: its touches end, and nothing that it held or started carries on.
    void dropInput();

private:
    void initTimer();
    void onGamepadKeyEvent();

    void onTouchBegin(int slot, float x, float y) override;
    void onTouchMove(int slot, float x, float y) override;
    void onTouchEnd(int slot) override;
    void update_mouse_data(bool click, float x, float y, bool enable) override;

    TouchTable& touches_;
    PanelHost& panels_;
    FlyMouseCursor& cursor_;
    std::function<void()> touchBegan_;
    InputBuffer buffer_;
    NVMapping nvMapping_;
    Timer tick_;
};

}  // namespace nv
