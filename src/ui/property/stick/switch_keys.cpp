#include "ui/property/stick/switch_keys.h"

#include <algorithm>
#include <string>

#include "ui/forms/form_controls.h"

namespace nv {
namespace {

constexpr StepperRow::Range kPercentRange{10, 200};
constexpr int kWholePercent = 100;
/// The stored radius that leaves a view stick's sensitivity as it is.
constexpr int kWholeRadius = 63;

constexpr std::array kRowTitles{"按键一", "按键二"};
constexpr double kRowPitch = 193;

int unchanged(int value) {
    return value;
}

/// Of a radius as it plays.
int percentOfRadius(int radius) {
    return radius * kWholePercent / kWholeRadius;
}

/// Rounds up where loading rounds down, so that a radius survives any number of confirms. The smallest radius loads
/// below the range and is raised to its minimum, which therefore rounds down.
int radiusOfPercent(int percent) {
    const int rounding = percent == kPercentRange.minimum ? 0 : kWholePercent - 1;
    return (percent * kWholeRadius + rounding) / kWholePercent;
}

std::string withPercentSign(int percent) {
    return std::to_string(percent) + '%';
}

}  // namespace

void addHelpTopic(View& block, double top, const HelpTopic& topic, HelpPresenter& help) {
    addHeading(block, {78, top + 15, 200, 37}, topic.heading);
    addHelpButton(block, {270, top}, [&help, topic] { help.showDialogFunctionHelp(topic.title, topic.explanation); });
}

struct SwitchKeys::Quantity {
    HelpTopic topic;
    const char* caption;
    StepperRow::Range range;
    int start;
    StepperRow::Format format;
    int (*fromRadius)(int);
    int (*toRadius)(int);
};

const SwitchKeys::Quantity SwitchKeys::kRadius{
    .topic = {"切换半径", "切换半径功能介绍",
              "选择后按住按键可临时切换摇杆半径，松开按键后恢复默认半径。\n\n"
              "例：在荒野行动中，控制摇杆移动时，按住切换半径按键，可实现慢走、冲刺的效果。"},
    .caption = "切换时半径",
    .range = StepperRow::kStrength,
    .start = StepperRow::kDefaultStrength,
    .format = StepperRow::wholeNumber,
    .fromRadius = unchanged,
    .toRadius = unchanged,
};

const SwitchKeys::Quantity SwitchKeys::kSensitivity{
    .topic = {"切换灵敏度", "切换灵敏度功能介绍",
              "添加按键后，按住按键可临时切换视角灵敏度，松开按键恢复默认灵敏度。\n\n\n"
              "例：在绝地求生等吃鸡游戏中，可根据需要随时切换右摇杆灵敏度。"},
    .caption = "切换时灵敏度",
    .range = kPercentRange,
    .start = kWholePercent,
    .format = withPercentSign,
    .fromRadius = percentOfRadius,
    .toRadius = radiusOfPercent,
};

SwitchKeys::SwitchKeys(View& block, const Quantity& quantity, EditorFrame& editor, const KeyNaming& naming)
    : quantity_(quantity) {
    addHelpTopic(block, 3, quantity.topic, editor.help());
    for (std::size_t index = 0; index < rows_.size(); ++index) {
        const double top = 20 + kRowPitch * static_cast<double>(index);
        addHeading(block, {454, top, 200, 31}, kRowTitles[index]);
        rows_[index].slot = block.add<KeySlot>(Point{450, top + 61}, editor.keyCapture(), naming);
        addHeading(block, {845, top, 200, 31}, quantity.caption);
        rows_[index].value = block.add<StepperRow>(StepperRow::compact(kRightColumn, top + 50), quantity.range,
                                                   quantity.start, quantity.format);
    }
}

void SwitchKeys::load(const std::vector<NVCFGSubPropertyJSLinkKey>& keys) {
    for (std::size_t index = 0; index < std::min(keys.size(), rows_.size()); ++index) {
        rows_[index].slot->setKey(keys[index].key_id);
        // An unset radius shows the one that it plays with, and keeps it through a confirm.
        rows_[index].value->setValue(quantity_.fromRadius(playedSwitchRadius(keys[index].radius)));
    }
}

std::vector<NVCFGSubPropertyJSLinkKey> SwitchKeys::keys() const {
    std::vector<NVCFGSubPropertyJSLinkKey> keys;
    for (const Row& row : rows_) {
        if (const auto key = row.slot->storedKey()) {
            keys.push_back({key->key_id, key->key, quantity_.toRadius(row.value->value())});
        }
    }
    return keys;
}

}  // namespace nv
