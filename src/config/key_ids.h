#pragma once

// clang-format off

/// Key ids are plain ints. Each controller kind has its own space, so one number can mean different keys.
namespace nv {

/// The id of an unknown name, and of a slot that holds no key.
inline constexpr int kNoKey = -1;

/// The stop key id of a macro that has none.
inline constexpr int kNoStopKey = 255;

/// The gamepad's keys. The one-handed keypad uses eight of them, under the same numbers.
namespace gamepad {

enum Key : int {
    // The bit numbers of a report's two basic button bytes.
    kUp = 0, kRight, kDown, kLeft, kA, kB, kSelect, kX, kY, kStart, kLB, kRB, kLT, kRT, kL3, kR3,

    kBack = 18, kHome, kMenu,

    // Combinations: the first key held, the second pressed.
    kLTA = 21, kLTB, kLTX, kLTY, kLTRB, kLTRT, kLTC, kLTZ,
    kLBA = 29, kLBB, kLBX, kLBY, kLBRB, kLBRT, kLBC, kLBZ,

    kC = 37, kZ, kM1, kM2, kM3, kM4,
    kFlyMouse = 43,

    kM1A = 44, kM1B, kM1X, kM1Y,
    kM2A = 48, kM2B, kM2X, kM2Y,

    kLeftStick = 240, kRightStick,
};

}  // namespace gamepad

/// The keyboard-mouse adapter's keys. Ids 4 to 99 are USB HID keyboard usages; the rest are our own.
namespace keyboard {

enum Key : int {
    kA = 4, kB, kC, kD, kE, kF, kG, kH, kI, kJ, kK, kL, kM, kN, kO, kP, kQ, kR, kS, kT, kU, kV, kW, kX, kY, kZ,
    kN1 = 30, kN2, kN3, kN4, kN5, kN6, kN7, kN8, kN9, kN0,
    kEnter = 40, kEscape, kBackspace, kTab, kSpace, kMinus, kPlus, kLeftBracket, kRightBracket, kBackslash,
    kNonUs = 50, kSemicolon, kQuotationMark, kGraveAccent, kComma, kFullStop, kQuestionMark, kCapsLock,
    kF1 = 58, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kF11, kF12,
    kPrintScreen = 70, kScrollLock, kPauseBreak, kInsert, kHome, kPageUp, kDelete, kEnd, kPageDown,
    kRightArrow = 79, kLeftArrow, kDownArrow, kUpArrow,
    kNumLock = 83, kNumSlash, kNumStar, kNumMinus, kNumPlus, kNumEnter,
    kNum1 = 89, kNum2, kNum3, kNum4, kNum5, kNum6, kNum7, kNum8, kNum9, kNum0, kNumDelete,

    kMouseLeft = 100, kMouseRight, kMouseMiddle, kMouseForward, kMouseBackward, kWheelUp, kWheelDown,
    kShift = 108, kCtrl, kWin, kAlt,
    kMouseView = 116,
    kWasd = 240,
};

}  // namespace keyboard

}  // namespace nv
