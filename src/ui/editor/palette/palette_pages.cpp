#include "ui/editor/palette/palette_pages.h"

#include "config/key_catalogue.h"

namespace nv {
namespace {

// The tables are written as the slots lie in the panel, unless a comment says otherwise.
// clang-format off

namespace gamepad_pages {
using namespace gamepad;

constexpr PaletteSlot kSticks[] = {{kLeftStick, 113, 119}, {kRightStick, 423, 119}};

/// One line for each block of four.
constexpr PaletteSlot kBasic[] = {
    {kA, 54, 306},     {kB, 148, 306},     {kX, 54, 404},     {kY, 148, 404},
    {kLeft, 263, 306}, {kRight, 357, 306}, {kDown, 263, 404}, {kUp, 357, 404},
    {kLT, 472, 306},   {kRT, 566, 306},    {kLB, 472, 404},   {kRB, 566, 404},
};

constexpr PaletteSlot kExtended[] = {
    {kBack, 60, 129}, {kHome, 162, 129}, {kMenu, 264, 129},
    {kL3, 60, 226},   {kR3, 162, 226},   {kStart, 264, 226}, {kSelect, 365, 226},
    {kM1, 60, 322},   {kM2, 162, 322},   {kM3, 264, 322},    {kM4, 365, 322},     {kZ, 467, 322}, {kC, 569, 322},
};

constexpr PaletteSlot kCombinations[] = {
    {kLTA, 53, 129},  {kLTB, 145, 129},  {kLBA, 263, 129},  {kLBB, 355, 129},  {kM1A, 472, 129}, {kM1B, 564, 129},
    {kLTX, 53, 225},  {kLTY, 145, 225},  {kLBX, 263, 225},  {kLBY, 355, 225},  {kM1X, 472, 225}, {kM1Y, 564, 225},
    {kLTC, 53, 322},  {kLTZ, 145, 322},  {kLBC, 263, 322},  {kLBZ, 355, 322},  {kM2A, 472, 322}, {kM2B, 564, 322},
    {kLTRB, 53, 419}, {kLTRT, 145, 419}, {kLBRB, 263, 419}, {kLBRT, 355, 419}, {kM2X, 472, 419}, {kM2Y, 564, 419},
};

constexpr PalettePage kPages[] = {
    {.tab = "基础", .single = kSticks, .stacked = kBasic},
    {.tab = "扩展", .stacked = kExtended, .marksMissingKeys = true},
    {.tab = "组合", .stacked = kCombinations, .marksMissingKeys = true},
};

}  // namespace gamepad_pages

namespace keyboard_pages {
using namespace keyboard;

constexpr PaletteSlot kLarge[] = {{kWasd, 113, 119}, {kMouseView, 423, 119}};

/// Two lines for each row.
constexpr PaletteSlot kButtons[] = {
    {kMouseLeft, 54, 306},   {kMouseRight, 156, 306},   {kWheelUp, 258, 306},
    {kWheelDown, 361, 306},  {kMouseForward, 463, 306}, {kMouseBackward, 565, 306},
    {kMouseMiddle, 54, 404}, {kShift, 156, 404},        {kCtrl, 258, 404},
    {kWin, 361, 404},        {kAlt, 463, 404},
};

constexpr PaletteSlot kCustom[] = {{kCustomKey, 565, 404}};

constexpr PalettePage kPages[] = {{.single = kLarge, .stacked = kButtons, .trailing = kCustom}};

}  // namespace keyboard_pages

namespace keypad_pages {
using namespace gamepad;

constexpr PaletteSlot kStick[] = {{kLeftStick, 44, 103}};

constexpr PaletteSlot kButtons[] = {
    {kA, 236, 93},   {kB, 326, 93},       {kLB, 415, 93},  {kLT, 505, 93},
    {kL3, 236, 193}, {kSelect, 326, 193}, {kM1, 415, 193},
};
constexpr std::size_t kButtonsOfFirstModel = 5;

constexpr PalettePage kFirstModel[] = {{.single = kStick, .stacked = std::span(kButtons).first(kButtonsOfFirstModel)}};
constexpr PalettePage kSecondModel[] = {{.single = kStick, .stacked = kButtons}};

}  // namespace keypad_pages

// clang-format on

}  // namespace

std::span<const PalettePage> palettePagesFor(const KeyNaming& controller) {
    if (controller.peripheralMode == ControllerKind::Gamepad) {
        return gamepad_pages::kPages;
    }
    if (controller.peripheralMode == ControllerKind::Keypad) {
        return NVCFGCenter::isSGTarsel2(controller.peripheralName) ? keypad_pages::kSecondModel
                                                                   : keypad_pages::kFirstModel;
    }
    return keyboard_pages::kPages;
}

}  // namespace nv
