#include "driver/desk_controls.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QWindow>
#include <algorithm>
#include <map>
#include <utility>

#include "config/key_ids.h"
#include "platform/application/attachment.h"
#include "platform/application/game_window.h"
#include "platform/views/keyboard.h"

namespace nv::sandbox {
namespace {

using KeyTable = std::map<int, int>;

constexpr int kCaptureKey = Qt::Key_F12;
/// How long a notch of the wheel counts as a held key, so that at least one tick sees it.
constexpr double kWheelSeconds = 0.05;
/// A captured pointer goes back to the middle of the window when it is this far from it.
constexpr int kRecenterDistance = 100;

struct StickKeys {
    Stick stick;
    int left;
    int right;
    int up;
    int down;
};

constexpr std::array kStickKeys{
    StickKeys{Stick::Left, Qt::Key_A, Qt::Key_D, Qt::Key_W, Qt::Key_S},
    StickKeys{Stick::Right, Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down},
};

// clang-format off
const KeyTable kKeypadButtons{
    {Qt::Key_J, gamepad::kA}, {Qt::Key_K, gamepad::kB}, {Qt::Key_Q, gamepad::kLB}, {Qt::Key_Z, gamepad::kLT},
    {Qt::Key_1, gamepad::kM1}, {Qt::Key_F1, gamepad::kL3}, {Qt::Key_F2, gamepad::kSelect},
};

/// What a gamepad has beyond a keypad.
const KeyTable kGamepadButtons{
    {Qt::Key_U, gamepad::kX}, {Qt::Key_I, gamepad::kY}, {Qt::Key_E, gamepad::kRB}, {Qt::Key_C, gamepad::kRT},
    {Qt::Key_T, gamepad::kUp}, {Qt::Key_F, gamepad::kLeft}, {Qt::Key_G, gamepad::kDown}, {Qt::Key_H, gamepad::kRight},
    {Qt::Key_2, gamepad::kM2}, {Qt::Key_3, gamepad::kM3}, {Qt::Key_4, gamepad::kM4},
    {Qt::Key_V, gamepad::kC}, {Qt::Key_B, gamepad::kZ}, {Qt::Key_Return, gamepad::kStart}, {Qt::Key_R, gamepad::kR3},
};

const KeyTable kMouseButtons{
    {Qt::LeftButton, keyboard::kMouseLeft}, {Qt::RightButton, keyboard::kMouseRight},
    {Qt::MiddleButton, keyboard::kMouseMiddle}, {Qt::BackButton, keyboard::kMouseBackward},
    {Qt::ForwardButton, keyboard::kMouseForward},
};

/// An adapter reports a key's place, whatever it means with a modifier or in another layout.
int keyboardKeyAt(quint32 scanCode) {
    using namespace keyboard;
    /// In the order of the kernel's key codes, which X11 and Wayland both shift by eight.
    static constexpr int kKeys[]{
        kNoKey, kEscape, kN1, kN2, kN3, kN4, kN5, kN6, kN7, kN8, kN9, kN0, kMinus, kPlus, kBackspace,
        kTab, kQ, kW, kE, kR, kT, kY, kU, kI, kO, kP, kLeftBracket, kRightBracket, kEnter,
        kCtrl, kA, kS, kD, kF, kG, kH, kJ, kK, kL, kSemicolon, kQuotationMark, kGraveAccent,
        kShift, kBackslash, kZ, kX, kC, kV, kB, kN, kM, kComma, kFullStop, kQuestionMark, kShift,
        kNumStar, kAlt, kSpace, kCapsLock, kF1, kF2, kF3, kF4, kF5, kF6, kF7, kF8, kF9, kF10, kNumLock, kScrollLock,
        kNum7, kNum8, kNum9, kNumMinus, kNum4, kNum5, kNum6, kNumPlus, kNum1, kNum2, kNum3, kNum0, kNumDelete,
        kNoKey, kNoKey, kNonUs, kF11, kF12, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey,
        kNumEnter, kCtrl, kNumSlash, kPrintScreen, kAlt, kNoKey,
        kHome, kUpArrow, kPageUp, kLeftArrow, kRightArrow, kEnd, kDownArrow, kPageDown, kInsert, kDelete,
        kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kPauseBreak,
        kNoKey, kNoKey, kNoKey, kNoKey, kNoKey, kWin, kWin,
    };
    constexpr quint32 kShiftOfCodes = 8;
    return scanCode - kShiftOfCodes < std::size(kKeys) ? kKeys[scanCode - kShiftOfCodes] : kNoKey;
}
// clang-format on

int lookUp(const KeyTable& table, int key) {
    const auto found = table.find(key);
    return found == table.end() ? kNoKey : found->second;
}

std::uint8_t axis(bool towardsZero, bool towardsMaximum) {
    if (towardsZero == towardsMaximum) {
        return ControllerState::kStickCenter;
    }
    return towardsZero ? 0 : UINT8_MAX;
}

}  // namespace

DeskControls::DeskControls(VirtualController& controller, ControllerKind kind) : controller_(controller), kind_(kind) {
    controller_.switchOn(kind);
    // The filter that is installed last runs first, so this one comes before the library's.
    QCoreApplication::instance()->installEventFilter(this);
}

bool DeskControls::eventFilter(QObject* receiver, QEvent* event) {
    QWindow* window = platform::Attachment::mainWindow();
    if (!window || receiver != window) {
        return false;
    }
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            return takeKey(*static_cast<QKeyEvent*>(event), *window);
        case QEvent::FocusOut:
            releaseEverything(*window);
            return false;
        default:
            return mouseCaptured_ && takeMouse(*event, *window);
    }
}

bool DeskControls::takeKey(const QKeyEvent& event, QWindow& window) {
    const bool pressed = event.type() == QEvent::KeyPress;
    const bool isText = platform::Keyboard::focusedView() != nullptr;
    if (event.isAutoRepeat() || (pressed && isText)) {
        return !isText;
    }
    if (kind_ != ControllerKind::KeyboardMouse) {
        return setGamepadKey(event.key(), pressed) && !isText;
    }
    if (event.key() != kCaptureKey) {
        setKey(keyboardKeyAt(event.nativeScanCode()), pressed);
    } else if (pressed) {
        setMouseCaptured(!mouseCaptured_, window);
    }
    return !isText;
}

bool DeskControls::setGamepadKey(int key, bool pressed) {
    const bool isGamepad = kind_ == ControllerKind::Gamepad;
    for (const auto& [stick, left, right, up, down] : std::span(kStickKeys).first(isGamepad ? 2 : 1)) {
        if (key != left && key != right && key != up && key != down) {
            continue;
        }
        if (pressed) {
            stickKeys_.insert(key);
        } else {
            stickKeys_.erase(key);
        }
        controller_.state().setStick(stick, axis(stickKeys_.contains(left), stickKeys_.contains(right)),
                                     axis(stickKeys_.contains(up), stickKeys_.contains(down)));
        controller_.sendReport();
        return true;
    }
    const int id = lookUp(isGamepad && kGamepadButtons.contains(key) ? kGamepadButtons : kKeypadButtons, key);
    setKey(id, pressed);
    return id != kNoKey;
}

bool DeskControls::takeMouse(const QEvent& event, QWindow& window) {
    if (!event.isSinglePointEvent()) {
        return false;
    }
    const auto& mouse = static_cast<const QSinglePointEvent&>(event);
    if (platform::GameWindow::shared().hasSent(mouse)) {
        return false;
    }
    if (event.type() == QEvent::MouseMove) {
        const QPoint location = mouse.position().toPoint();
        const QPoint center = QRect(QPoint(), window.size()).center();
        if (location != center) {
            movement_ += location - lastMouse_;
        }
        lastMouse_ = location;
        if ((location - center).manhattanLength() > kRecenterDistance) {
            QCursor::setPos(window.mapToGlobal(center));
        }
    } else if (event.type() == QEvent::Wheel) {
        const int notches = static_cast<const QWheelEvent&>(event).angleDelta().y();
        controller_.state().setKey(keyboard::kWheelUp, notches > 0);
        setKey(keyboard::kWheelDown, notches < 0);
        wheelTimer_.startOnce(kWheelSeconds, [this] {
            controller_.state().setKey(keyboard::kWheelUp, false);
            setKey(keyboard::kWheelDown, false);
        });
    } else {
        setKey(lookUp(kMouseButtons, mouse.button()), mouse.buttons().testFlag(mouse.button()));
    }
    return true;
}

void DeskControls::setKey(int id, bool pressed) {
    if (id != kNoKey) {
        controller_.state().setKey(id, pressed);
        controller_.sendReport();
    }
}

void DeskControls::setMouseCaptured(bool captured, QWindow& window) {
    mouseCaptured_ = captured;
    window.setMouseGrabEnabled(captured);
    if (captured) {
        window.setCursor(Qt::BlankCursor);
        lastMouse_ = window.mapFromGlobal(QCursor::pos());
        mouseTimer_.startOnEveryFrame([this] { reportMouse(); });
        return;
    }
    window.unsetCursor();
    mouseTimer_.cancel();
    for (const auto& [button, id] : kMouseButtons) {
        setKey(id, false);
    }
}

void DeskControls::releaseEverything(QWindow& window) {
    if (mouseCaptured_) {
        setMouseCaptured(false, window);
    }
    stickKeys_.clear();
    controller_.state() = ControllerState(kind_);
    controller_.sendReport();
}

void DeskControls::reportMouse() {
    // The library reads the last report again on every frame, so a mouse that stops has to say so.
    const QPoint movement = std::exchange(movement_, {});
    if (std::exchange(wasMoving_, !movement.isNull()) || wasMoving_) {
        controller_.sendReport(std::clamp(movement.x(), kSmallestDelta, kLargestDelta),
                               std::clamp(movement.y(), kSmallestDelta, kLargestDelta));
    }
}

}  // namespace nv::sandbox
