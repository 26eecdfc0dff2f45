#include "random_play/player.h"

#include <algorithm>
#include <cmath>

#include "common/failure.h"
#include "config/key_catalogue.h"
#include "config/preferences.h"
#include "driver/controller_state.h"
#include "platform/views/screen.h"
#include "platform/views/text_field.h"
#include "random_play/circumstances.h"
#include "services/demo_account.h"
#include "ui/tutorial/drag_step_view.h"
#include "ui/widgets/key_icon.h"

namespace nv::random_play {
namespace {

using platform::Point;
using platform::VisibleView;

constexpr int kFingers = 4;
/// For swipes and macros, which run on by themselves.
constexpr int kSecondsToRest = 5;

struct Model {
    ControllerKind kind;
    const char* connection;
};

constexpr Model kModels[] = {
    {ControllerKind::Gamepad, "gamepad"},
    {ControllerKind::Gamepad, R"(gamepad "Norvik Pimo")"},
    {ControllerKind::Gamepad, R"(gamepad "Tessaro X8")"},
    {ControllerKind::KeyboardMouse, "keyboard"},
    {ControllerKind::KeyboardMouse, R"(keyboard "Norvik J3")"},
    {ControllerKind::Keypad, "keypad"},
    {ControllerKind::Keypad, R"(keypad "Norvik Tarsel")"},
};

/// As they stand between a script's quotes.
constexpr const char* kTexts[] = {
    "a",
    "配置一",
    "My 2nd",
    " ",
    "😀é",
    "../x",
    R"(\"\\{})",
    R"(\n)",
    R"(\b)",
    R"(\b\b\b\b\b\b\b\b)",
    "一二三四五六七八九十 and then a great deal more than fits",
};

std::string target(Point point) {
    return fmt::format("{:.2f},{:.2f}", point.x, point.y);
}

/// The keys that a script can press: not the sticks, nor those that only the editor knows.
std::vector<std::string> buttonsOf(ControllerKind kind) {
    std::vector<std::string> names;
    for (const int id : NVCFGCenter::keyIds(kind)) {
        const std::string name = NVCFGCenter::getKeyNameByID(id, kind);
        try {
            sandbox::ControllerState(kind).setKey(name, true);
            names.push_back(name);
        } catch (const sandbox::Failure&) {
            continue;
        }
    }
    return names;
}

bool isField(const VisibleView& visible) {
    return dynamic_cast<const platform::TextField*>(visible.view) != nullptr;
}

}  // namespace

std::optional<std::string> Player::nextLine() {
    while (lines_.empty()) {
        if (stopped_) {
            return std::nullopt;
        }
        makeMove();
    }
    const std::string line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

void Player::stop() {
    if (!std::exchange(stopped_, true)) {
        releaseAll();
    }
}

void Player::makeMove() {
    struct Move {
        void (Player::*make)();
        double weight;
        bool needsController = false;
    };
    // What closes every panel is rare, or the deep screens would never be reached.
    static constexpr Move kMoves[] = {
        {&Player::useControl, 450},     {&Player::tapAnywhere, 30},
        {&Player::stepFinger, 80},      {&Player::typeText, 10},
        {&Player::passTime, 120},       {&Player::strokeKey, 60, true},
        {&Player::toggleKey, 80, true}, {&Player::moveStickOrMouse, 80, true},
        {&Player::sendJunk, 15, true},  {&Player::releaseAll, 3},
        {&Player::resize, 1.5},         {&Player::loseLink, 1, true},
        {&Player::connect, 1},
    };
    const Move& move = dice_.pickByWeight(kMoves);
    const platform::Size screen = platform::Screen::bounds().size();
    if (screen.width < screen.height && dice_.oneIn(20)) {
        resize();
    } else if (kind_ || !move.needsController) {
        (this->*move.make)();
    } else if (dice_.oneIn(8)) {
        connect();
    }
}

void Player::useControl() {
    const std::vector<VisibleView> controls = Explorer::reachableControls();
    if (dice_.oneIn(2) && dragAsTheTutorialAsks(controls)) {
        return;
    }
    const std::optional<VisibleView> control = explorer_.chooseAmong(controls);
    if (!control) {
        return;
    }
    const bool isIcon = dynamic_cast<const NVCFGFloatingItem*>(control->view) != nullptr;
    const std::string aim = target(dice_.oneIn(2) ? control->target() : dice_.pointIn(control->visibleFrame));
    if (isField(*control) && dice_.oneIn(2)) {
        fillInFields();
    } else if (dice_.oneIn(isIcon ? 3 : 8)) {
        say("drag {} {}", aim, target(anywhere()));
    } else {
        // An icon opens its editor at the second tap.
        for (int taps = isIcon || dice_.oneIn(12) ? 2 : 1; taps > 0; --taps) {
            say("tap {}", aim);
        }
        if (isField(*control)) {
            typeText();
        }
    }
}

/// False when no step of the tutorial waits for a drag.
bool Player::dragAsTheTutorialAsks(const std::vector<VisibleView>& controls) {
    const auto key = std::ranges::find_if(controls, [](const VisibleView& control) {
        return control.view->isInteractive() &&
               dynamic_cast<const DragStepView*>(control.view->superview()->superview());
    });
    if (key == controls.end()) {
        return false;
    }
    for (const char* picture :
         {"novice_guidabce_destination_backImg", "vantamap_km_front_leftmouse_end_backImg", "trash"}) {
        if (const auto goal = platform::findVisiblePicture(picture)) {
            say("drag {} {}", target(key->target()), target(goal->target()));
            return true;
        }
    }
    return false;
}

/// Two fields are the login's, which chance would never get right.
void Player::fillInFields() {
    constexpr int kLongestText = 60;
    std::vector<VisibleView> fields = Explorer::reachableControls();
    std::erase_if(fields, std::not_fn(isField));
    std::string erasure;
    for (int count = 0; count < kLongestText; ++count) {
        erasure += R"(\b)";
    }
    for (const VisibleView& field : fields) {
        const char* credential = &field == &fields.front() ? sandbox::kDemoEmail : sandbox::kDemoPassword;
        say("tap {}", target(field.target()));
        say(R"(type "{}{}")", erasure, fields.size() == 2 ? credential : dice_.pick({"甲", "乙", "Third"}));
    }
}

void Player::tapAnywhere() {
    const Point from = anywhere();
    if (dice_.oneIn(2)) {
        say("tap {}", target(from));
    } else {
        say("drag {} {}", target(from), target(anywhere()));
    }
}

/// These fingers stay down while other things happen, such as the closing of the panel under them.
void Player::stepFinger() {
    const int finger = dice_.between(1, kFingers);
    if (fingersDown_.insert(finger).second) {
        const std::vector<VisibleView> controls = Explorer::reachableControls();
        say("down {} {}", finger,
            target(controls.empty() || dice_.oneIn(2) ? anywhere() : dice_.pick(controls).target()));
    } else if (dice_.oneIn(3)) {
        say("move {} {}", finger, target(anywhere()));
    } else {
        fingersDown_.erase(finger);
        say("up {}", finger);
    }
}

void Player::typeText() {
    say(R"(type "{}")", dice_.pick(kTexts));
}

void Player::strokeKey() {
    const std::string key = anyKey();
    keysDown_.erase(key);
    say("press {}", key);
    say("frames {}", dice_.pick({0, 1, 2, 5, 20}));
    say("release {}", key);
}

void Player::toggleKey() {
    if (dice_.between(0, 3) < std::ssize(keysDown_)) {
        say("release {}", keysDown_.extract(dice_.pick(keysDown_)).value());
    } else {
        say("press {}", *keysDown_.insert(anyKey()).first);
    }
}

void Player::moveStickOrMouse() {
    if (kind_ == ControllerKind::KeyboardMouse) {
        const int reach = dice_.pick({3, 40, 300, sandbox::kLargestDelta});
        const int dx = dice_.between(-reach, reach);
        say("mouse {} {}", dx, dice_.between(-reach, reach));
        return;
    }
    const char* stick = kind_ == ControllerKind::Keypad || dice_.oneIn(2) ? "left" : "right";
    const auto axis = [this] { return dice_.pick({0, 128, 128, 255, dice_.between(0, 255)}); };
    const int x = axis();
    say("stick {} {} {}", stick, x, axis());
}

void Player::sendJunk() {
    constexpr std::size_t kKindByte = 9;
    constexpr int kKeyboardBit = 0x80;
    std::vector<int> bytes(dice_.pick({14, 14, 19, 20, dice_.between(1, 40)}));
    std::ranges::generate(bytes, [this] { return dice_.between(0, 255); });
    if (bytes.size() > kKindByte) {
        if (dice_.oneIn(20)) {
            const bool isHandshake = bytes.size() >= 20;
            std::ranges::copy(std::array{isHandshake ? 0xAC : 0xBA, 0xC0}, bytes.begin() + (isHandshake ? 0 : 6));
        } else if (!dice_.oneIn(20)) {
            // Mostly of the controller's own kind.
            bytes[kKindByte] =
                (bytes[kKindByte] & ~kKeyboardBit) | (kind_ == ControllerKind::KeyboardMouse ? kKeyboardBit : 0);
        }
    }
    std::string digits;
    for (const int byte : bytes) {
        digits += fmt::format("{:02X}", byte);
    }
    say("packet {}", digits);
}

void Player::passTime() {
    say("frames {}", dice_.oneIn(40) ? dice_.between(30, 300) : dice_.between(1, 12));
}

void Player::resize() {
    say("resize {}", rollScreenSize(dice_));
}

void Player::connect() {
    if (!std::exchange(bluetoothOn_, true)) {
        say("bluetooth on");
    }
    const Model model = dice_.pick(kModels);
    kind_ = model.kind;
    keys_ = buttonsOf(model.kind);
    keysDown_.clear();
    say("connect {}", model.connection);
}

void Player::loseLink() {
    kind_.reset();
    bluetoothOn_ = dice_.oneIn(2);
    say("{}", bluetoothOn_ ? "disconnect" : "bluetooth off");
}

void Player::releaseAll() {
    for (const int finger : std::exchange(fingersDown_, {})) {
        say("up {}", finger);
    }
    if (kind_) {
        for (const std::string& key : std::exchange(keysDown_, {})) {
            say("release {}", key);
        }
        if (kind_ == ControllerKind::Gamepad) {
            say("stick right 128 128");
        }
        say("{}", kind_ == ControllerKind::KeyboardMouse ? "mouse 0 0" : "stick left 128 128");
    }
    say("wait {}", kSecondsToRest);
    say("{}", kReleasedLine);
}

Point Player::anywhere() {
    constexpr double kOvershoot = 30;
    const platform::Rect screen = platform::Screen::bounds();
    return dice_.pointIn(dice_.oneIn(10) ? screen.inset(-kOvershoot, -kOvershoot) : screen);
}

/// Every other time, a key that the working configuration maps.
std::string Player::anyKey() {
    const NVCFGEntity* working = preferences().library().getCurrentNVC();
    if (working && !working->keyList.empty() && dice_.oneIn(2)) {
        const std::string name = NVCFGCenter::getKeyNameByID(dice_.pick(working->keyList).key_id, *kind_);
        if (std::ranges::find(keys_, name) != keys_.end()) {
            return name;
        }
    }
    return dice_.pick(keys_);
}

}  // namespace nv::random_play
