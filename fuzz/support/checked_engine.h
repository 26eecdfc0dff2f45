#pragma once

#include <bitset>

#include "engine/mapping.h"

namespace nv::fuzz {

/// The engine, held to what the game relies on: real slots, finite points, and no touch that outlives the link.
class CheckedEngine final : private NVJSDelegate {
public:
    CheckedEngine();
    ~CheckedEngine() { dropInput(); }

    void load(const NVCFGEntity& entity) { mapping_.kx_file_parsing_new(entity); }
    void report(std::span<const std::uint8_t> bytes) { buffer_.setDataCache(bytes); }
    void tick(int count);
    void dropInput();

private:
    void onTouchBegin(int slot, float x, float y) override;
    void onTouchMove(int slot, float x, float y) override;
    void onTouchEnd(int slot) override;
    void update_mouse_data(bool click, float x, float y, bool enable) override;

    std::bitset<kTouchSlotCount> down_;
    InputBuffer buffer_;
    NVMapping mapping_;
};

/// Plays the configuration with a burst of reports that is the same every time.
void play(const NVCFGEntity& entity, ControllerKind kind);

/// Plays each kind's working configuration.
void play(const NVCFGEntityList& list);

}  // namespace nv::fuzz
