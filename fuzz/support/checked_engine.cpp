#include "support/checked_engine.h"

#include <cmath>
#include <random>
#include <vector>

#include "platform/views/screen.h"
#include "support/harness.h"

namespace nv::fuzz {
namespace {

constexpr int kReportsPerBurst = 32;
constexpr unsigned kLongestHold = 6;
constexpr std::size_t kKindByte = 9;
constexpr std::uint8_t kKeyboardBit = 0x80;
constexpr std::size_t kUsageBytes[] = {1, 2, 3, 4, 5};

void checkSlot(int slot) {
    require(slot >= 0 && slot < kTouchSlotCount, "a touch has a slot");
}

void checkPoint(float x, float y) {
    require(std::isfinite(x) && std::isfinite(y), "a point is finite");
}

/// Chance alone would hardly ever press the few keys of a keyboard that are mapped.
std::vector<int> keysOf(const NVCFGEntity& entity) {
    std::vector<int> keys{0};
    const auto add = [&keys](const auto& records) {
        for (const auto& record : records) {
            keys.push_back(record.key_id);
        }
    };
    add(entity.keyList);
    add(entity.macroList);
    for (const NVCFGPropertyJS& stick : entity.jsList) {
        add(stick.mapping_keys);
    }
    return keys;
}

}  // namespace

CheckedEngine::CheckedEngine() : mapping_(*this, [] { return platform::Screen::bounds().size(); }) {}

void CheckedEngine::tick(int count) {
    for (int done = 0; done < count; ++done) {
        mapping_.T5_gpdata_process(buffer_);
    }
}

void CheckedEngine::dropInput() {
    buffer_.initDataBuf();
    mapping_.dropInput();
    require(down_.none(), "every touch ends with the link");
    tick(2);
    require(down_.none(), "no touch begins without a controller");
}

void CheckedEngine::onTouchBegin(int slot, float x, float y) {
    onTouchMove(slot, x, y);
    down_.set(static_cast<std::size_t>(slot));
}

void CheckedEngine::onTouchMove(int slot, float x, float y) {
    checkSlot(slot);
    checkPoint(x, y);
}

void CheckedEngine::onTouchEnd(int slot) {
    checkSlot(slot);
    down_.reset(static_cast<std::size_t>(slot));
}

void CheckedEngine::update_mouse_data(bool, float x, float y, bool) {
    checkPoint(x, y);
}

void play(const NVCFGEntity& entity, ControllerKind kind) {
    const std::vector<int> keys = keysOf(entity);
    std::mt19937 random;
    CheckedEngine engine;
    engine.load(entity);
    for (int sent = 0; sent < kReportsPerBurst; ++sent) {
        std::array<std::uint8_t, InputBuffer::kReportSize> report{};
        for (std::uint8_t& byte : report) {
            byte = static_cast<std::uint8_t>(random());
        }
        report[kKindByte] &= ~kKeyboardBit;
        if (kind == ControllerKind::KeyboardMouse) {
            report[kKindByte] |= kKeyboardBit;
            for (const std::size_t byte : kUsageBytes) {
                report[byte] = static_cast<std::uint8_t>(keys[random() % keys.size()]);
            }
        }
        engine.report(report);
        engine.tick(static_cast<int>(1 + random() % kLongestHold));
    }
}

void play(const NVCFGEntityList& list) {
    for (const ControllerKind kind : kControllerKinds) {
        if (!list.listFor(kind).empty()) {
            play(list.listFor(kind).front(), kind);
        }
    }
}

}  // namespace nv::fuzz
