#include "config/legacy_config.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "config/key_catalogue.h"
#include "config/paths.h"
#include "config/record_float.h"
#include "host/host_game.h"
#include "host/quill_utility.h"
#include "platform/core/property_list.h"
#include "platform/core/text.h"

namespace nv {
namespace {

using platform::doubleValue;
using platform::intValue;
using platform::truncateToInt;

/// Each stick has a second key value.
constexpr int kLeftStickAlias = 242;
constexpr int kRightStickAlias = 243;

constexpr int kMaxStickRadius = 127;
constexpr float kStickRadiusScale = 512;
constexpr float kResetRadiusShare = 0.8F;
constexpr float kLinkRadiusDivisor = 1.28F;
constexpr double kMapRadiusScale = 3;
constexpr int kDefaultDuration = 10;
constexpr int kRightwards = 90;

enum class LegacyStickType { Joystick = 1, Key = 2, Reset = 3, View = 4, ResetVariant = 5, ResetVariant2 = 6 };

enum class LegacyKeyType {
    Click = 1,
    ContinuousClick = 2,
    CancelSkill = 4,
    MotionShoot = 20,
    MotionView = 21,
    LeftStickLink = 22,
    RightStickLink = 23,
    PressClick = 25,
    SwipeRight = 26,
    Swipe = 27,
};

/// One line of a legacy file.
struct NVConfig {
    int key = kNoKey;
    float x = 0;
    float y = 0;
    float radius = 0;
    int type = 0;
    int data1 = 0;
    int data2 = 0;
};

/// A short line is "key,x,y,type,data1[,data2 or description]",
/// a long one "key,x,y,radius,type,data1,data2,data3[,description]".
std::optional<NVConfig> analyze(std::string_view text) {
    const auto fields = platform::split(text, ",");
    const bool isShort = fields.size() == 5 || fields.size() == 6;
    const bool isLong = fields.size() == 8 || fields.size() == 9;
    if (!isShort && !isLong) {
        return std::nullopt;
    }

    auto field = fields.begin();
    NVConfig line;
    line.key = intValue(*field++);
    line.x = toRecordFloat(doubleValue(*field++));
    line.y = toRecordFloat(doubleValue(*field++));
    if (isLong) {
        line.radius = toRecordFloat(doubleValue(*field++));
    }
    line.type = intValue(*field++);
    line.data1 = intValue(*field++);
    if (isLong || (field != fields.end() && QuillUtility::isPureInt(*field))) {
        line.data2 = intValue(*field);
    }
    return line;
}

bool isStickLine(const NVConfig& line) {
    return line.key >= gamepad::kLeftStick && line.key <= kRightStickAlias;
}

std::optional<NVCFGPropertyJS> getJSFromOld(const NVConfig& line) {
    const bool isLeft = line.key == gamepad::kLeftStick || line.key == kLeftStickAlias;
    NVCFGPropertyJS stick{.key_id = isLeft ? gamepad::kLeftStick : gamepad::kRightStick,
                          .x = line.x,
                          .y = line.y,
                          .type = StickMode::Joystick,
                          .radius = std::min(truncateToInt(line.radius * kStickRadiusScale), kMaxStickRadius)};
    switch (static_cast<LegacyStickType>(line.type)) {
        case LegacyStickType::Joystick:
            stick.ban = 0;
            return stick;
        case LegacyStickType::Key:
            stick.type = StickMode::Key;
            return stick;
        case LegacyStickType::Reset:
        case LegacyStickType::ResetVariant:
        case LegacyStickType::ResetVariant2:
            stick.ban = truncateToInt(static_cast<float>(stick.radius) * kResetRadiusShare);
            return stick;
        case LegacyStickType::View:
            stick.type = StickMode::View;
            stick.senty_x = line.data1;
            stick.senty_y = line.data2 < 1 ? line.data1 : line.data2;
            return stick;
    }
    return std::nullopt;
}

NVCFGPropertyKey keyAt(const NVConfig& line, KeyType type) {
    return {.key_id = line.key, .x = line.x, .y = line.y, .type = type};
}

NVCFGPropertyKey clickKey(const NVConfig& line, int subType, int clickTimes = kNotSet, int duration = kNotSet) {
    NVCFGPropertyKey key = keyAt(line, KeyType::Click);
    key.sub_type = subType;
    key.click_times = clickTimes;
    key.duration = duration;
    return key;
}

NVCFGPropertyKey swipeKey(const NVConfig& line, int angle, int duration) {
    NVCFGPropertyKey key = keyAt(line, KeyType::Swipe);
    key.angle = angle;
    key.range = line.data2;
    key.duration = duration;
    return key;
}

/// The sensitivity is the second byte of the first parameter.
NVCFGPropertyKey motionKey(const NVConfig& line, KeyType type) {
    NVCFGPropertyKey key = keyAt(line, type);
    key.senty_x = key.senty_y = (line.data1 >> 8) & 0xFF;
    return key;
}

NVCFGPropertyKey linkKey(const NVConfig& line, KeyType type) {
    NVCFGPropertyKey key = keyAt(line, type);
    key.radius = truncateToInt(static_cast<float>(line.data1) / kLinkRadiusDivisor);
    key.js_link = line.data2;
    return key;
}

NVCFGPropertyKey mapViewKey(const NVConfig& line) {
    NVCFGPropertyKey key = keyAt(line, KeyType::MapView);
    key.radius = truncateToInt(line.data1 * kMapRadiusScale);
    key.js_link = HostGame::isTencentSmoba() ? stick_link::kMapViewBase | stick_link::kStickMoveOnly : line.data2;
    return key;
}

std::optional<NVCFGPropertyKey> getKeyFromOld(const NVConfig& line) {
    using namespace click_sub_type;
    switch (static_cast<LegacyKeyType>(line.type & 0xFF)) {
        case LegacyKeyType::Click:
            return clickKey(line, line.key == gamepad::kA && HostGame::isTencentSmoba() ? kAttack : kNormal);
        case LegacyKeyType::ContinuousClick:
            return clickKey(line, HostGame::isTencentHubghd() ? kNormal : kContinuous, line.data1);
        case LegacyKeyType::CancelSkill:
            return clickKey(line, kCancelSkill);
        case LegacyKeyType::PressClick:
            return clickKey(line, kPress, kNotSet, kDefaultDuration);
        case LegacyKeyType::SwipeRight:
            return swipeKey(line, kRightwards, line.data1);
        case LegacyKeyType::Swipe:
            return swipeKey(line, line.data1, kDefaultDuration);
        case LegacyKeyType::MotionShoot:
            return motionKey(line, KeyType::MotionShoot);
        case LegacyKeyType::MotionView:
            return motionKey(line, KeyType::MotionView);
        case LegacyKeyType::LeftStickLink:
            return linkKey(line,
                           line.data2 & stick_link::kSmartBase ? KeyType::SmartStickLink : KeyType::LeftStickLink);
        case LegacyKeyType::RightStickLink:
            return line.data2 & stick_link::kMapViewBase ? mapViewKey(line) : linkKey(line, KeyType::RightStickLink);
    }
    return std::nullopt;
}

void addLine(NVCFGEntity& entity, std::string_view text) {
    const auto line = analyze(text);
    if (!line) {
        return;
    }
    if (isStickLine(*line)) {
        if (auto stick = getJSFromOld(*line)) {
            entity.jsList.push_back(std::move(*stick));
        }
    } else if (auto key = getKeyFromOld(*line)) {
        entity.keyList.push_back(std::move(*key));
    }
}

}  // namespace

std::optional<NVCFGEntity> oldCFG2NewNVC(std::string_view name) {
    const auto path = legacyFilePath(name);
    return path ? readOldNVC(*path, name) : std::nullopt;
}

std::optional<NVCFGEntity> readOldNVC(const platform::Path& path, std::string_view fileName) {
    const auto bytes = platform::readFile(path);
    const auto root = bytes ? platform::parsePropertyList(*bytes) : std::nullopt;
    if (!root || !root->is_object()) {
        return std::nullopt;
    }

    NVCFGEntity entity{.title = legacyTitle(fileName)};
    if (HostGame::isEdgeResetGame()) {
        entity.screen_edge_reset = EdgeReset::AllEdges;
    }
    if (const auto& desc = platform::member(*root, "desc"); desc.is_string()) {
        entity.desc = desc.get<std::string>();
    }
    if (const auto& lines = platform::member(*root, "info"); lines.is_array()) {
        for (const auto& line : lines) {
            addLine(entity, platform::textOf(line).value_or(""));
        }
    }
    return entity;
}

bool checkIsOldCFG(const NVCFGEntity& entity) {
    const auto path = entity.old ? legacyFilePath(entity.title) : std::nullopt;
    return path && platform::fileExists(*path);
}

std::vector<std::string> NVCFGCenter::getLocalOldCFGFiles() {
    auto names = platform::listDirectory(configFolder());
    std::erase_if(names, [](const std::string& name) { return !name.ends_with(kLegacyExtension); });
    return names;
}

}  // namespace nv
