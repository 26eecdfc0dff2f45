#pragma once

#include <array>
#include <string>
#include <vector>

#include "ui/forms/key_slot.h"

namespace nv {

/// A titled row of keys that switch the cursor. "添加" captures one more, and a tap on a key removes it.
///
/// A key may be in the row twice. Stored keys beyond the four slots are kept, and move up as others are removed.
class SwitchKeyRow : public View {
public:
    /// From one row's top to the next.
    static constexpr double kPitch = 230;

    /// The capture must outlive the row's last tap.
    SwitchKeyRow(double top, std::string title, const std::vector<NVCFGSubPropertyKey>& keys, KeyNaming naming,
                 KeyCapture& capture);

    /// With their names, as a record holds them.
    std::vector<NVCFGSubPropertyKey> keys() const;

private:
    static constexpr std::size_t kSlots = 4;

    void captureKey(KeyCapture& capture);
    void addMouseSettingKey(int keyId);
    void removeKey(std::size_t slot);
    void updateViews();

    KeyNaming naming_;
    std::vector<int> keyIds_;
    std::array<RemovableKey*, kSlots> slots_{};
    Button* addButton_;
};

}  // namespace nv
