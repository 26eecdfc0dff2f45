#include "screens.h"

#include "services/demo_account.h"

namespace nv::bench {
namespace {

using test::Picture;
using test::Target;

const Target kLogo = Picture{"nv_km_logo_on"};
const Target kAbandon = Picture{"btn_setting_abandon"};

/// Where the shipped configurations have their icons. One tap selects an icon and the next opens it.
const Target kKey{0.66 * 1920, 0.88 * 1080};
const Target kOtherKey{0.88 * 1920, 0.76 * 1080};
const Target kStick{0.16 * 1920, 0.72 * 1080};
const Target kView{0.56 * 1920, 0.77 * 1080};

const Target kFirstAction{384, 574};
const Target kCorner{10, 1070};

Screen importPanel() {
    const Step back = Picture{"cloud_sync_back"};
    const Step account{"请输入您的手机号/邮箱", sandbox::kDemoEmail};
    const Step password{"请输入密码", sandbox::kDemoPassword};
    return {"Import panel",
            {kLogo, "导入配置"},
            {"取消"},
            {
                {"Login panel", {"云端同步"}, {account, password, "登录", back}},
                {"Cloud sync panel",
                 {"云端同步"},
                 {Picture{"cloud_sync_logout"}, "退出"},
                 {
                     {"Help dialog", {Picture{"cloud_sync_desc"}}, {"确定"}},
                     {"Two-button dialog", {Picture{"cloud_sync_logout"}}, {"取消"}},
                 }},
            }};
}

}  // namespace

const Screen& editor() {
    static const Screen screen{
        "Editor",
        {kLogo, "调整配置"},
        {kAbandon},
        {
            {"Key editor", {kKey, kKey}, {"取消"}},
            {"Macro editor",
             {kOtherKey, kOtherKey, "宏定义", "编辑宏"},
             {"取消", "取消"},
             {{"Macro action editor", {kFirstAction, kFirstAction}, {"取消"}}}},
            {"Stick editor", {kStick, kStick}, {"取消"}},
            {"Function settings", {Picture{"vantamap_setting"}}, {"取消"}, {{"Key prompt", {"添加"}, {kCorner}}}},
            {"Save-as dialog", {Picture{"btn_setting_save_as"}}, {"取消"}},
        }};
    return screen;
}

const std::vector<Tour>& everyScreen() {
    static const std::vector<Tour> screens{
        {ControllerKind::Gamepad,
         {
             {"Menu", {kLogo}, {kLogo}},
             {"Message dialog", {kLogo, "连接手柄"}, {"确定"}},
             {"Strategy panel", {kLogo, "游戏攻略"}, {Picture{"nv_close"}}},
             {"Icon switch", {kLogo, "图标\n开/关"}, {"返  回"}},
             {"Web view", {kLogo, "游戏攻略", "技能连招", "连招教学"}, {Picture{"nv_webview_close_n"}}},
             editor(),
             {"Tutorial",
              {kLogo, "调整配置", "按住并拖动图标可以调整映射位置|使用引导"},
              {Picture{"novice_guidabce_skip_backImg"}, kAbandon}},
             importPanel(),
         }},
        {ControllerKind::KeyboardMouse,
         {
             {"Editor for keyboard and mouse",
              {kLogo, "调整配置"},
              {kAbandon},
              {
                  {"WASD editor", {kStick, kStick}, {"取消"}},
                  {"Mouse-view editor", {kView, kView}, {"取消"}},
              }},
         }},
        {std::nullopt, {{"Bluetooth tips", {Picture{"nv_km_logo_off"}, "连接手柄"}, {Picture{"icon_btn_close"}}}}},
        {ControllerKind::Keypad, {{"Editor for the keypad", {kLogo, "调整配置"}, {kAbandon}}}},
    };
    return screens;
}

}  // namespace nv::bench
