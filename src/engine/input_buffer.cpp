#include "engine/input_buffer.h"

namespace nv {

void InputBuffer::setDataCache(std::span<const std::uint8_t> report) {
    if (report.size() < kReportSize) {
        return;
    }
    const auto& r = report;
    const bool isKeyboardMouse = (r[9] & 0x80) != 0;
    // clang-format off
    if (isKeyboardMouse) {
        data_buf = {4, kMarker, kKeyboardMouse,
                    r[9],                          // 3: mouse buttons
                    r[8],                          // 4: modifiers
                    r[5], r[4], r[3], r[2], r[1],  // 5: usage codes
                    r[11], r[12], r[13]};          // 10: mouse movement
    } else {
        data_buf = {4, kMarker, kGamepad, 0,
                    r[11], r[12], r[13],           // 4: motion
                    r[9], r[8], r[4], r[5],        // 7: button groups 3, 4, 1 and 2
                    0, 0, 0, 0, 0, 0,
                    r[0], 0, r[1], 0,              // 17: left stick
                    r[2], r[3],                    // 21: right stick
                    r[6], r[7], 0, 0, 0, 0, 0, kGamepad, 18};
    }
    // clang-format on
}

}  // namespace nv
