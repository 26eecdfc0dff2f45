#include "screens.h"

namespace nv::bench {
namespace {

using test::Picture;
using test::Target;

const Target kLogo = Picture{"nv_km_logo_on"};
const Target kAbandon = Picture{"btn_setting_abandon"};

/// Where the shipped configurations have their icons. One tap selects an icon and the next opens it.
const Target kKey{0.66 * 1920, 0.88 * 1080};
const Target kStick{0.16 * 1920, 0.72 * 1080};
const Target kView{0.56 * 1920, 0.77 * 1080};

}  // namespace

const Screen& editor() {
    static const Screen screen{"Editor",
                               {kLogo, "调整配置"},
                               {kAbandon},
                               {
                                   {"Key editor", {kKey, kKey}, {"取消"}},
                                   {"Stick editor", {kStick, kStick}, {"取消"}},
                               }};
    return screen;
}

const std::vector<std::pair<ControllerKind, std::vector<Screen>>>& everyScreen() {
    static const std::vector<std::pair<ControllerKind, std::vector<Screen>>> screens{
        {ControllerKind::Gamepad,
         {
             {"Menu", {kLogo}, {kLogo}},
             {"Message dialog", {kLogo, "连接手柄"}, {"确定"}},
             {"Strategy panel", {kLogo, "游戏攻略"}, {Picture{"nv_close"}}},
             {"Icon switch", {kLogo, "图标\n开/关"}, {"返  回"}},
             editor(),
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
        {ControllerKind::Keypad, {{"Editor for the keypad", {kLogo, "调整配置"}, {kAbandon}}}},
    };
    return screens;
}

}  // namespace nv::bench
