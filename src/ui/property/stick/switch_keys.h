#pragma once

#include <array>
#include <vector>

#include "config/records.h"
#include "ui/forms/editor_frame.h"
#include "ui/forms/key_slot.h"
#include "ui/forms/stepper_row.h"

namespace nv {

/// A heading of an advanced block, with the question mark that explains it.
struct HelpTopic {
    const char* heading;
    const char* title;
    const char* explanation;
};

/// `top` is that of the question mark.
void addHelpTopic(View& block, double top, const HelpTopic& topic, HelpPresenter& help);

/// The top of a stick's advanced block: two keys, each with the value that the stick takes while it is held.
class SwitchKeys {
public:
    /// What the keys switch. A record stores either as a radius.
    struct Quantity;
    static const Quantity kRadius;
    static const Quantity kSensitivity;

    SwitchKeys(View& block, const Quantity& quantity, EditorFrame& editor, const KeyNaming& naming);

    /// Shows the first two.
    void load(const std::vector<NVCFGSubPropertyJSLinkKey>& keys);

    /// The filled slots, in order.
    std::vector<NVCFGSubPropertyJSLinkKey> keys() const;

private:
    struct Row {
        KeySlot* slot = nullptr;
        StepperRow* value = nullptr;
    };

    const Quantity& quantity_;
    std::array<Row, 2> rows_;
};

/// The right-hand column of the joystick and view pages.
inline constexpr StepperRow::Columns kRightColumn{843, 939, 1242, 1346};

}  // namespace nv
