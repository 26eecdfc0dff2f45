#include "config/key_catalogue.h"

#include <algorithm>
#include <span>

#include "platform/core/text.h"

namespace nv {
namespace {

constexpr std::string_view kUnknownLabel = "未知";

struct KeyRow {
    int id;
    std::string_view name;
    /// Empty when the label is the name.
    std::string_view label{};
};

// clang-format off
std::span<const KeyRow> gamepadKeys() {
    using namespace gamepad;
    static constexpr KeyRow kRows[] = {
        {kUp, "UP", "↑"}, {kRight, "RIGHT", "→"}, {kDown, "DOWN", "↓"}, {kLeft, "LEFT", "←"},
        {kA, "A"}, {kB, "B"}, {kSelect, "SELECT"}, {kX, "X"}, {kY, "Y"}, {kStart, "START"},
        {kLB, "LB"}, {kRB, "RB"}, {kLT, "LT"}, {kRT, "RT"}, {kL3, "L3"}, {kR3, "R3"},
        {kBack, "BACK"}, {kHome, "HOME"}, {kMenu, "MENU"},
        {kLTA, "LTA", "LT+A"}, {kLTB, "LTB", "LT+B"}, {kLTX, "LTX", "LT+X"}, {kLTY, "LTY", "LT+Y"},
        {kLTRB, "LTRB", "LT+RB"}, {kLTRT, "LTRT", "LT+RT"}, {kLTC, "LTC", "LT+C"}, {kLTZ, "LTZ", "LT+Z"},
        {kLBA, "LBA", "LB+A"}, {kLBB, "LBB", "LB+B"}, {kLBX, "LBX", "LB+X"}, {kLBY, "LBY", "LB+Y"},
        {kLBRB, "LBRB", "LB+RB"}, {kLBRT, "LBRT", "LB+RT"}, {kLBC, "LBC", "LB+C"}, {kLBZ, "LBZ", "LB+Z"},
        {kC, "C"}, {kZ, "Z"}, {kM1, "M1"}, {kM2, "M2"}, {kM3, "M3"}, {kM4, "M4"},
        {kFlyMouse, "MOUSE", "飞鼠"},
        {kM1A, "M1A", "M1+A"}, {kM1B, "M1B", "M1+B"}, {kM1X, "M1X", "M1+X"}, {kM1Y, "M1Y", "M1+Y"},
        {kM2A, "M2A", "M2+A"}, {kM2B, "M2B", "M2+B"}, {kM2X, "M2X", "M2+X"}, {kM2Y, "M2Y", "M2+Y"},
        {kLeftStick, "JSLEFT", "左摇杆"}, {kRightStick, "JSRIGHT", "右摇杆"},
    };
    return kRows;
}

std::span<const KeyRow> keyboardKeys() {
    using namespace keyboard;
    static constexpr KeyRow kRows[] = {
        {kA, "A"}, {kB, "B"}, {kC, "C"}, {kD, "D"}, {kE, "E"}, {kF, "F"}, {kG, "G"}, {kH, "H"}, {kI, "I"},
        {kJ, "J"}, {kK, "K"}, {kL, "L"}, {kM, "M"}, {kN, "N"}, {kO, "O"}, {kP, "P"}, {kQ, "Q"}, {kR, "R"},
        {kS, "S"}, {kT, "T"}, {kU, "U"}, {kV, "V"}, {kW, "W"}, {kX, "X"}, {kY, "Y"}, {kZ, "Z"},
        {kN1, "N1", "1"}, {kN2, "N2", "2"}, {kN3, "N3", "3"}, {kN4, "N4", "4"}, {kN5, "N5", "5"},
        {kN6, "N6", "6"}, {kN7, "N7", "7"}, {kN8, "N8", "8"}, {kN9, "N9", "9"}, {kN0, "N0", "0"},
        {kEnter, "ENTER", "Enter"}, {kEscape, "ESCAPE", "Esc"}, {kBackspace, "BACKSPACE", "Backspace"},
        {kTab, "TAB", "Tab"}, {kSpace, "SPACE", "Space"}, {kMinus, "MINUS", "-"}, {kPlus, "PLUS", "+"},
        {kLeftBracket, "LEFTBRACKETS", "["}, {kRightBracket, "RIGHTBRACKETS", "]"}, {kBackslash, "BACKSLASH", "\\"},
        {kNonUs, "NONUS", "Non-US"}, {kSemicolon, "SEMICOLON", ";"}, {kQuotationMark, "QUOTATIONMARK", "\""},
        {kGraveAccent, "GRAVEACCENT", "~"}, {kComma, "COMMA", "<"}, {kFullStop, "FULLSTOP", ">"},
        {kQuestionMark, "QUESTIONMARK", "?"}, {kCapsLock, "CAPSLOCK", "CapsLock"},
        {kF1, "F1"}, {kF2, "F2"}, {kF3, "F3"}, {kF4, "F4"}, {kF5, "F5"}, {kF6, "F6"},
        {kF7, "F7"}, {kF8, "F8"}, {kF9, "F9"}, {kF10, "F10"}, {kF11, "F11"}, {kF12, "F12"},
        {kPrintScreen, "PRTSCRSYSRQ", "PrtScrSysRq"}, {kScrollLock, "SCROLLLOCK", "ScrollLock"},
        {kPauseBreak, "PAUSEBREAK", "PauseBreak"}, {kInsert, "INSERT", "Insert"}, {kHome, "HOME", "Home"},
        {kPageUp, "PAGEUP", "PageUp"}, {kDelete, "DELETE", "Delete"}, {kEnd, "END", "End"},
        {kPageDown, "PAGEDOWN", "PageDown"},
        {kRightArrow, "RIGHTARROW", "→"}, {kLeftArrow, "LEFTARROW", "←"},
        {kDownArrow, "DOWNARROW", "↓"}, {kUpArrow, "UPARROW", "↑"},
        {kNumLock, "NUM_LOCK", "NumLock"}, {kNumSlash, "NUM_FORWARDSLASH", "Num_/"}, {kNumStar, "NUM_STARKEY", "Num_*"},
        {kNumMinus, "NUM_MINUS", "Num_-"}, {kNumPlus, "NUM_PLUS", "Num_+"}, {kNumEnter, "NUM_ENTER", "Num_Enter"},
        {kNum1, "NUM_1", "Num_1"}, {kNum2, "NUM_2", "Num_2"}, {kNum3, "NUM_3", "Num_3"}, {kNum4, "NUM_4", "Num_4"},
        {kNum5, "NUM_5", "Num_5"}, {kNum6, "NUM_6", "Num_6"}, {kNum7, "NUM_7", "Num_7"}, {kNum8, "NUM_8", "Num_8"},
        {kNum9, "NUM_9", "Num_9"}, {kNum0, "NUM_0", "Num_0"}, {kNumDelete, "NUM_DEL", "Num_Del"},
        {kMouseLeft, "MOUSE_LEFT", "鼠标左"}, {kMouseRight, "MOUSE_RIGHT", "鼠标右"},
        {kMouseMiddle, "MOUSE_MIDDLE", "鼠标中"},
        {kMouseForward, "MOUSE_FORWARD", "鼠标前进"}, {kMouseBackward, "MOUSE_BACKWARD", "鼠标后退"},
        {kWheelUp, "MOUSE_WHEELP", "滚轮上"}, {kWheelDown, "MOUSE_WHEELM", "滚轮下"},
        {kShift, "SHIFT", "Shift"}, {kCtrl, "CTRL", "Ctrl"}, {kWin, "WIN", "Win"}, {kAlt, "ALT", "Alt"},
        {kMouseView, "MOUSE", "鼠标"}, {kWasd, "WASD"},
    };
    return kRows;
}

std::span<const KeyRow> keypadKeys() {
    using namespace gamepad;
    static constexpr KeyRow kRows[] = {
        {kA, "A"}, {kB, "B"}, {kSelect, "SELECT", "LOGO"}, {kLB, "LB"}, {kLT, "LT"}, {kL3, "L3"}, {kM1, "M1", "M"},
        {kLeftStick, "JSLEFT", "左摇杆"},
    };
    return kRows;
}

constexpr std::pair<int, int> kKeyboardCounterparts[] = {
    {gamepad::kUp, keyboard::kN1},          {gamepad::kRight, keyboard::kN4},
    {gamepad::kDown, keyboard::kN2},        {gamepad::kLeft, keyboard::kN3},
    {gamepad::kA, keyboard::kQ},            {gamepad::kB, keyboard::kE},
    {gamepad::kX, keyboard::kR},            {gamepad::kY, keyboard::kT},
    {gamepad::kSelect, keyboard::kF2},      {gamepad::kStart, keyboard::kAlt},
    {gamepad::kLB, keyboard::kMouseLeft},   {gamepad::kRB, keyboard::kMouseRight},
    {gamepad::kLT, keyboard::kShift},       {gamepad::kRT, keyboard::kSpace},
    {gamepad::kL3, keyboard::kF1},          {gamepad::kR3, keyboard::kCtrl},
    {gamepad::kBack, keyboard::kC},         {gamepad::kHome, keyboard::kZ},
    {gamepad::kMenu, keyboard::kTab},
    {gamepad::kC, keyboard::kWheelUp},      {gamepad::kZ, keyboard::kWheelDown},
    {gamepad::kM1, keyboard::kF},           {gamepad::kM2, keyboard::kG},
    {gamepad::kM3, keyboard::kX},           {gamepad::kM4, keyboard::kV},
};
// clang-format on

std::span<const KeyRow> keysOf(ControllerKind kind) {
    switch (kind) {
        case ControllerKind::Gamepad:
            return gamepadKeys();
        case ControllerKind::KeyboardMouse:
            return keyboardKeys();
        case ControllerKind::Keypad:
            break;
    }
    return keypadKeys();
}

const KeyRow* findKey(int id, ControllerKind kind) {
    const auto rows = keysOf(kind);
    const auto row = std::ranges::find(rows, id, &KeyRow::id);
    return row == rows.end() ? nullptr : &*row;
}

bool contains(std::string_view name, std::string_view word) {
    return name.find(word) != std::string_view::npos;
}

/// M1 to M4 and their combinations.
bool needsMKeys(int id) {
    return id >= gamepad::kM1 && id <= gamepad::kM2Y && id != gamepad::kFlyMouse;
}

bool needsCOrZ(int id) {
    using namespace gamepad;
    return id == kC || id == kZ || id == kLTC || id == kLTZ || id == kLBC || id == kLBZ;
}

bool isR3OrSystemKey(int id) {
    using namespace gamepad;
    return id == kR3 || id == kBack || id == kHome || id == kMenu;
}

}  // namespace

int NVCFGCenter::getKeyIDByName(std::string_view name, ControllerKind type) {
    const auto rows = keysOf(type);
    const auto row = std::ranges::find(rows, name, &KeyRow::name);
    return row == rows.end() ? kNoKey : row->id;
}

std::string NVCFGCenter::getKeyNameByID(int id, ControllerKind type) {
    const KeyRow* row = findKey(id, type);
    return row ? std::string(row->name) : std::string();
}

std::string NVCFGCenter::getDisplayNameByID(int id, ControllerKind type, std::string_view gamepadName) {
    if (type == ControllerKind::Keypad && id == gamepad::kL3 && !isSGTarsel2(gamepadName)) {
        return "LOGO";
    }
    const KeyRow* row = findKey(id, type);
    if (!row) {
        return std::string(kUnknownLabel);
    }
    return std::string(row->label.empty() ? row->name : row->label);
}

std::vector<int> NVCFGCenter::keyIds(ControllerKind type) {
    std::vector<int> ids;
    for (const KeyRow& row : keysOf(type)) {
        ids.push_back(row.id);
    }
    return ids;
}

bool NVCFGCenter::isKeyEnbleByGampad(int id, std::string_view gamepadName) {
    if (gamepadName.empty() || contains(gamepadName, "CRESTEL") || !findKey(id, ControllerKind::Gamepad)) {
        return true;
    }
    if (contains(gamepadName, "Pimo")) {
        return !isR3OrSystemKey(id) && !needsMKeys(id) && (!needsCOrZ(id) || contains(gamepadName, "Pimo 2"));
    }
    if (contains(gamepadName, "Tarsel")) {
        const bool isSecondModelKey = id == gamepad::kSelect || id == gamepad::kM1;
        return findKey(id, ControllerKind::Keypad) && (!isSecondModelKey || contains(gamepadName, "Tarsel2"));
    }
    return !needsCOrZ(id) && !needsMKeys(id);
}

bool NVCFGCenter::isSGTarsel2(std::string_view gamepadName) {
    return contains(platform::lowercased(gamepadName), "tarsel2");
}

int NVCFGCenter::gamepad2Keyboard(int id) {
    const auto pair = std::ranges::find(kKeyboardCounterparts, id, &std::pair<int, int>::first);
    return pair == std::end(kKeyboardCounterparts) ? kNoKey : pair->second;
}

}  // namespace nv
