#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace nv {

/// The engine's only view of the controller: the last input report, rearranged. A tick does not consume it.
struct InputBuffer {
    static constexpr std::size_t kReportSize = 14;

    /// Byte 1 of a buffer that holds a report.
    static constexpr std::uint8_t kMarker = 0xFE;

    /// Byte 2: the layout of the rest.
    enum Kind : std::uint8_t { kBasicGamepad = 'U', kGamepad = 'f', kKeyboardMouse = 'w' };

    /// Zeroes the buffer, as it is before the first report.
    void initDataBuf() { data_buf = {}; }

    /// Rewrites the buffer from an input report. A report shorter than kReportSize is ignored.
    void setDataCache(std::span<const std::uint8_t> report);

    std::array<std::uint8_t, 32> data_buf{};
};

}  // namespace nv
