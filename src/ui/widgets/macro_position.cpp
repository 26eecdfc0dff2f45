#include "ui/widgets/macro_position.h"

#include "ui/widgets/scale.h"

namespace nv::NVUtils {

Rect getMacroPosition(int index) {
    constexpr int kSlotsPerRow = 10;
    constexpr double kSide = 68;
    constexpr double kGap = 60;
    constexpr double kPitch = kSide + kGap;
    constexpr double kRowWidth = kSlotsPerRow * kPitch - kGap;

    const Scale u = Scale::editor();
    const int column = index % kSlotsPerRow;
    const int row = index / kSlotsPerRow;
    const Point firstSlot{(longSide() - u(kRowWidth)) / 2, shortSide() / 2};
    return u(column * kPitch, row * kPitch, kSide, kSide).translated(firstSlot);
}

}  // namespace nv::NVUtils
