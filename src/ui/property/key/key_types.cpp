#include "ui/property/key/key_types.h"

#include <string>
#include <utility>

#include "ui/forms/form_controls.h"
#include "ui/forms/swipe_directions.h"

namespace nv {
namespace {

using enum KeySheetKind;

constexpr KeyTypeEntry click(std::string_view title, int subType, KeySheetKind sheet, std::string_view help = {}) {
    return {title, sheet, KeyType::Click, subType, help};
}

constexpr KeyTypeEntry macro(std::string_view title, MacroTrigger trigger) {
    return {title, Macro, KeyType::None, static_cast<int>(trigger)};
}

constexpr KeyTypeEntry kNormalClick = click("普通点击", click_sub_type::kNormal, Description, kClickHelp);
constexpr KeyTypeEntry kContinuousClick = click("连续点击", click_sub_type::kContinuous, ContinuousClick);
constexpr KeyTypeEntry kPressClick =
    click("按下点击", click_sub_type::kPress, PressClick,
          "按下手柄按键的瞬间，在屏幕上实现点击或长按的效果。\n例：微信跳一跳等需要精准蓄力的游戏。");
constexpr KeyTypeEntry kReleaseClick =
    click("松开点击", click_sub_type::kRelease, PressClick,
          "松开手柄按键的瞬间，在屏幕上实现点击或长按的效果。\n"
          "例：在查看地图时，拖出两个相同按键放在打开和关闭的位置，打开位置的按键设置按下点击，"
          "关闭位置的按键设置松开点击后，可实现按住按键打开地图，松开按键关闭地图的效果。");
constexpr KeyTypeEntry kPressReleaseClick =
    click("按下松开点击", click_sub_type::kPressRelease, PressClick,
          "按下和松开手柄按键的瞬间，各进行一次点击，适用于游戏中通过一个键实现打开/关闭作用的场景。\n"
          "例：绝地求生中，可将按键拖到屏幕右上角，实现按住按键打开地图，松开按键关闭地图的效果。");
constexpr KeyTypeEntry kRapidClick =
    click("急速点击", click_sub_type::kRapid, Description,
          "适用于吃鸡游戏开镜、探头等功能，可避免开镜/探头的同时使用体感/右摇杆视角卡住的问题。");
constexpr KeyTypeEntry kCancelSkill = click("取消技能", click_sub_type::kCancelSkill, Description,
                                            "选择后将按键拖至屏幕右上取消技能按钮对应的位置，即可成为取消技能键。\n"
                                            "注：需要取消施法时，按下取消技能键再松开技能键。");
constexpr KeyTypeEntry kAttack =
    click("MOBA攻击键", click_sub_type::kAttack, Description,
          "适用于王者荣耀等MOBA游戏攻击键，如果技能键设置为摇杆关联，并且设置了取消技能键，"
          "按住技能键的时候会屏蔽MOBA攻击键，可防止技能快速衔接普攻时，普攻取消技能的问题。");

constexpr KeyTypeEntry kMotionView{"体感视角", MotionView, KeyType::MotionView};
constexpr KeyTypeEntry kMotionShoot{"体感射击", MotionShoot, KeyType::MotionShoot};
constexpr KeyTypeEntry kMouseLink{"鼠标关联", MotionShoot, KeyType::MotionShoot};
constexpr KeyTypeEntry kRightStickView{"右摇杆视角", RightStickView, KeyType::RightStickView};
constexpr KeyTypeEntry kLeftStickLink{"左摇杆关联", StickLink, KeyType::LeftStickLink};
constexpr KeyTypeEntry kRightStickLink{"右摇杆关联", StickLink, KeyType::RightStickLink};
constexpr KeyTypeEntry kSmartStickLink{"智能摇杆关联", StickLink, KeyType::SmartStickLink};
constexpr KeyTypeEntry kMapView{"查看地图", MapView, KeyType::MapView};

template <typename Row>
Row hidden(Row row) {
    row.hidden = true;
    return row;
}

KeyTypeGroup swipeGroup() {
    KeyTypeGroup group{"划屏", {}};
    for (int direction = 0; direction < std::ssize(kSwipeDirections); ++direction) {
        group.entries.push_back({kSwipeDirections[direction].title, Swipe, KeyType::Swipe, direction});
    }
    return group;
}

std::vector<KeyTypeGroup> groupsOf(ControllerKind kind) {
    constexpr std::string_view kFps = "FPS定制";
    const KeyTypeGroup clicks{
        "点击", {kNormalClick, kContinuousClick, kPressClick, kReleaseClick, kPressReleaseClick, kRapidClick}};
    const KeyTypeGroup moba{"MOBA定制",
                            {kLeftStickLink, kRightStickLink, kSmartStickLink, kCancelSkill, kMapView, kAttack}};
    const KeyTypeGroup macros{"宏定义",
                              {macro("按下触发", MacroTrigger::Press), macro("松开触发", MacroTrigger::Release),
                               macro("按住循环", MacroTrigger::HoldLoop)}};

    if (kind == ControllerKind::KeyboardMouse) {
        return {clicks, {kFps, {hidden(kMotionView), kMouseLink}}, hidden(moba), swipeGroup(), macros};
    }
    if (kind == ControllerKind::Keypad) {
        return {clicks, {moba.title, {kLeftStickLink}}, swipeGroup(), macros};
    }
    return {clicks, {kFps, {kMotionView, kMotionShoot, kRightStickView}}, moba, swipeGroup(), macros};
}

}  // namespace

KeyTypeCatalogue::KeyTypeCatalogue(ControllerKind kind) : groups_(groupsOf(kind)) {}

std::optional<KeyTypeCatalogue::Choice> KeyTypeCatalogue::find(const NVCFGPropertyKey& key) const {
    switch (key.type) {
        case KeyType::None:
            return find(KeyType::Click, click_sub_type::kNormal);
        case KeyType::Click: {
            const bool known = key.sub_type >= click_sub_type::kNormal && key.sub_type <= click_sub_type::kRapid;
            return find(key.type, known ? key.sub_type : click_sub_type::kNormal);
        }
        case KeyType::Swipe:
            return find(key.type, swipeDirectionOf(key.angle).value_or(0));
        default:
            return find(key.type, 0);
    }
}

std::optional<KeyTypeCatalogue::Choice> KeyTypeCatalogue::find(const NVCFGPropertyMacro& macro) const {
    return find(KeyType::None, static_cast<int>(macro.type));
}

std::optional<KeyTypeCatalogue::Choice> KeyTypeCatalogue::find(KeyType type, int variant) const {
    for (int mainType = 0; mainType < std::ssize(groups_); ++mainType) {
        const std::vector<KeyTypeEntry>& entries = groups_[mainType].entries;
        for (int subType = 0; subType < std::ssize(entries); ++subType) {
            if (entries[subType].type == type && entries[subType].variant == variant) {
                return Choice{mainType, subType};
            }
        }
    }
    return std::nullopt;
}

std::vector<TypeLists::Group> KeyTypeCatalogue::listRows(const Action& onForbiddenTap) const {
    const auto row = [&](std::string_view title, bool isHidden, bool forbidden) {
        return TypeRow{std::string(title), isHidden, forbidden ? onForbiddenTap : Action{}};
    };
    std::vector<TypeLists::Group> lists;
    for (const KeyTypeGroup& group : groups_) {
        TypeLists::Group list{row(group.title, group.hidden, group.entries.front().isMacro()), {}};
        for (const KeyTypeEntry& entry : group.entries) {
            list.subTypes.push_back(row(entry.title, entry.hidden, entry.sheet == ContinuousClick));
        }
        lists.push_back(std::move(list));
    }
    return lists;
}

}  // namespace nv
