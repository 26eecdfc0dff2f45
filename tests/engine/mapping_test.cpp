#include "engine/mapping.h"

#include <fmt/format.h>
#include <gmock/gmock.h>

#include <climits>
#include <cmath>
#include <optional>
#include <set>

namespace nv {
namespace {

using namespace gamepad;
using namespace click_sub_type;
using testing::ElementsAre;
using testing::FloatNear;

/// The controller's state from a tick on.
struct Input {
    int tick = 0;
    std::vector<int> keys;
    std::array<std::uint8_t, 2> left{128, 128};
    std::array<std::uint8_t, 2> right{128, 128};
    std::array<int, 2> mouse{};
};

constexpr std::array<std::uint8_t, 2> kFullRight{255, 128};
constexpr std::array<std::uint8_t, 2> kFullUp{128, 0};

InputBuffer bufferOf(const Input& input, bool isKeyboard) {
    std::array<std::uint8_t, 14> report{input.left[0], input.left[1], input.right[0], input.right[1]};
    if (isKeyboard) {
        report = {};
        report[9] = 0x80;
    }
    std::size_t place = 5;
    for (const int key : input.keys) {
        if (!isKeyboard) {
            report[key < kC ? 4 + key / 8 : 9] |= 1 << (key < kC ? key % 8 : key - kC);
        } else if (key >= keyboard::kMouseLeft) {
            report[9] |= 1 << (key - keyboard::kMouseLeft);
        } else {
            report[place--] = key;
        }
    }
    const auto [x, y] = input.mouse;
    report[11] = x & 0xFF;
    report[12] = (x >> 8 & 0x0F) | (y & 0x0F) << 4;
    report[13] = y >> 4 & 0xFF;
    InputBuffer buffer;
    buffer.setDataCache(report);
    return buffer;
}

enum class Detail { Times, Places, Moves };

struct Point {
    float x = 0;
    float y = 0;
};

/// Plays on a screen of 1024 x 512 and writes down what the game would get: "b3@512,256" is a begin on tick 3, "m" a
/// move, "e" an end, "c" the cursor shown and "h" the cursor hidden.
class Rig : public NVJSDelegate {
public:
    explicit Rig(Detail detail) : detail_(detail) {}
    virtual ~Rig() = default;

    void play(const Input& input, int untilTick, bool isKeyboard = false) {
        for (const InputBuffer buffer = bufferOf(input, isKeyboard); tick_ < untilTick; ++tick_) {
            engine.T5_gpdata_process(buffer);
        }
    }
    std::string stream() const { return fmt::format("{}", fmt::join(events_, " ")); }

    /// From the first point that the game got to the last one, in points.
    std::array<float, 2> travel() const {
        return first_ ? std::array{last_.x - first_->x, last_.y - first_->y} : std::array{0.0F, 0.0F};
    }

    NVMapping engine{*this, [] { return platform::Size{1024, 512}; }};

private:
    void onTouchBegin(int slot, float x, float y) override {
        EXPECT_TRUE(down_.insert(slot).second) << "slot " << slot << " began twice";
        note('b', x, y);
    }
    void onTouchMove(int slot, float x, float y) override {
        if (down_.contains(slot) && detail_ == Detail::Moves) {
            note('m', x, y);
        }
    }
    void onTouchEnd(int slot) override {
        if (down_.erase(slot) > 0) {
            events_.push_back(fmt::format("e{}", tick_));
        }
    }
    void update_mouse_data(bool /*click*/, float x, float y, bool enable) override {
        note(enable ? 'c' : 'h', x * 1024, y * 512);
    }
    void note(char what, float x, float y) {
        ASSERT_TRUE(std::isfinite(x) && std::isfinite(y));
        first_ = first_.value_or(Point{x, y});
        last_ = {x, y};
        events_.push_back(detail_ == Detail::Times ? fmt::format("{}{}", what, tick_)
                                                   : fmt::format("{}{}@{:.0f},{:.0f}", what, tick_, x, y));
    }

    Detail detail_;
    int tick_ = 0;
    std::set<int> down_;
    std::vector<std::string> events_;
    std::optional<Point> first_;
    Point last_;
};

struct Case {
    const char* name;
    NVCFGEntity entity;
    std::vector<Input> inputs;
    const char* touches;
    int ticks = 40;
    bool isKeyboard = false;
};

void play(Rig& rig, const Case& test) {
    rig.engine.kx_file_parsing_new(test.entity);
    for (std::size_t index = 0; index < test.inputs.size(); ++index) {
        const int until = index + 1 < test.inputs.size() ? test.inputs[index + 1].tick : test.ticks;
        rig.play(test.inputs[index], until, test.isKeyboard);
    }
}

void check(Detail detail, const std::vector<Case>& cases) {
    for (const Case& test : cases) {
        Rig rig(detail);
        play(rig, test);
        EXPECT_EQ(rig.stream(), test.touches) << test.name;
    }
}

NVCFGPropertyKey click(int key, int mode = kNormal, int value = kNotSet, float x = 0.25F) {
    return {.key_id = key,
            .x = x,
            .y = 0.25F,
            .type = KeyType::Click,
            .sub_type = mode,
            .click_times = value,
            .duration = value};
}

NVCFGPropertyKey link(int key, KeyType type, int flags) {
    return {.key_id = key, .x = 0.5F, .y = 0.5F, .type = type, .js_link = flags, .radius = 50};
}

NVCFGPropertyKey motion(int key, KeyType type, float x = 0.5F, int sensitivity = 64) {
    return {.key_id = key, .x = x, .y = 0.5F, .type = type, .senty_x = sensitivity, .senty_y = sensitivity};
}

/// At (256, 256), with a radius of 128 points.
NVCFGPropertyJS stick(StickMode mode, NVCFGPropertyJS settings = {}, int side = kLeftStick) {
    settings.key_id = side;
    settings.x = 0.25F;
    settings.y = 0.5F;
    settings.type = mode;
    settings.radius = 64;
    return settings;
}

NVCFGSubPropertyMacro tap(float x) {
    return {.x = x, .y = 0.5F, .type = MacroActionType::Tap, .wait_time = 2, .duration = 2};
}

NVCFGEntity keys(std::vector<NVCFGPropertyKey> list) {
    return {.keyList = std::move(list)};
}

std::vector<Input> hold(int key, int ticks) {
    return {{0, {key}}, {ticks}};
}

// clang-format off

TEST(Mapping, EachClickModeTapsOnItsTicks) {
    const auto skill = link(kB, KeyType::LeftStickLink, 0);
    check(Detail::Times, {
        {"a normal click lasts as long as the key", keys({click(kA)}), hold(kA, 7), "b0 e7"},
        {"a continuous click repeats every 16 ticks", keys({click(kA, kContinuous, 4)}), hold(kA, 20), "b0 e3 b16 e19"},
        {"a rate below 1 counts as 1", keys({click(kA, kContinuous, 0)}), hold(kA, 64), "b0 e3 b63 e64", 70},
        {"a press click outlasts a short press", keys({click(kA, kPress, 10)}), hold(kA, 1), "b0 e11"},
        {"a rapid click ends under a long press", keys({click(kA, kRapid, 5)}), hold(kA, 30), "b0 e6"},
        {"a release click waits for the release", keys({click(kA, kRelease, 4)}), hold(kA, 10), "b10 e15"},
        {"a press-release click taps twice", keys({click(kA, kPressRelease, 4)}), hold(kA, 10), "b0 e5 b10 e14"},
        {"a cancel key alone does nothing", keys({click(kA, kCancelSkill)}), hold(kA, 5), ""},
        {"an attack waits briefly for an aimed skill", keys({click(kA, kAttack), skill}),
         {{0, {kB}}, {1, {kA, kB}}}, "b0 b6"},
        {"with a cancel key it waits until the skill is gone", keys({click(kA, kAttack), skill, click(kX, kCancelSkill)}),
         {{0, {kB}}, {1, {kA, kB}}, {20, {kA}}}, "b0 e20 b21"},
    });
}

TEST(Mapping, KeysLandOnTheirPlaces) {
    check(Detail::Places, {
        {"the far edge stays on its side", keys({click(kA, kNormal, 0, 1.0F)}), hold(kA, 1), "b0@1020,128 e1"},
        {"a combination takes its second key", keys({click(kA), click(kLTA, kNormal, 0, 0.5F)}),
         {{0, {kLT}}, {1, {kLT, kA}}, {2}}, "b1@512,128 e2"},
        {"an unused combination leaves it", keys({click(kA), click(kM1B)}), {{0, {kLT, kM1, kA}}, {2}}, "b0@256,128 e2"},
        {"a stick in key mode presses beyond 0.64",
         {.keyList = {click(kRight), click(kY, kNormal, 0, 0.5F)},
          .jsList = {stick(StickMode::Key), stick(StickMode::Key, {}, kRightStick)}},
         {{0, {}, {204, 128}}, {2, {}, {218, 128}}, {4, {}, {128, 128}, kFullUp}}, "b2@256,128 b4@512,128 e4"},
    });
}

TEST(Mapping, SwipesAndStickLinksFollowTheirRamps) {
    const NVCFGPropertyKey swipe{.key_id = kA, .x = 0.5F, .y = 0.5F, .type = KeyType::Swipe, .angle = 90, .range = 27, .duration = 5};
    const auto skill = link(kA, KeyType::LeftStickLink, 0);
    check(Detail::Moves, {
        {"a swipe runs to its end, once", keys({swipe}), {{0, {kA}}, {1}, {2, {kA}}, {3}},
         "b0@512,256 m0@513,256 m1@515,256 m2@527,256 m3@547,256 m4@575,256 m5@615,256 m6@655,256 m7@695,256 "
         "m8@735,256 m9@775,256 e10"},
        {"a tapped skill finishes its aim", keys({skill}), {{0, {kA}, kFullRight}, {1}},
         "b0@512,256 m0@514,256 m1@518,256 m2@542,256 m3@582,256 m4@602,256 m5@612,256 e6"},
        {"a skill without a direction ends at once", keys({skill}), hold(kA, 2), "b0@512,256 e2"},
        {"reverse aims the other way", keys({link(kA, KeyType::RightStickLink, stick_link::kReverse)}),
         {{0, {kA}}, {8, {kA}, {128, 128}, kFullUp}, {9}}, "b0@512,256 m8@512,356 e9"},
        {"a smart link changes to the right stick", keys({link(kA, KeyType::SmartStickLink, stick_link::kSmartBase)}),
         {{0, {kA}}, {8, {kA}, kFullRight}, {9, {kA}, kFullRight, kFullUp}}, "b0@512,256 m8@612,256 m10@512,156"},
        {"cancel slides the aiming touch away", keys({skill, click(kB, kCancelSkill)}),
         {{0, {kA}}, {3, {kA, kB}}, {4, {kB}}, {6}}, "b0@512,256 m3@256,128 e6"},
        {"a stick-move-only map view waits, then pans",
         keys({link(kA, KeyType::MapView, stick_link::kMapViewBase | stick_link::kStickMoveOnly)}),
         {{0, {kA}}, {3, {kA}, {128, 128}, kFullRight}, {5}}, "b3@512,256 m4@518,256 e5"},
    });
}

TEST(Mapping, TheCameraTouchIsHandedOver) {
    const auto view = motion(kA, KeyType::MotionView);
    auto shoot = motion(kB, KeyType::MotionShoot, 0.75F);
    shoot.speedy_gua = 50;
    check(Detail::Moves, {
        {"the mouse holds the view key for ten ticks", keys({motion(keyboard::kMouseView, KeyType::MotionView, 0.5F, kNotSet)}),
         {{.tick = 0, .mouse = {90, -45}}, {1}}, "b0@512,256 m0@544,240 e10", 40, true},
        {"the view restarts at the edge", {.screen_edge_reset = EdgeReset::LeftRight, .keyList = {view}},
         {{.tick = 0, .keys = {kA}, .mouse = {360, 0}}}, "b0@512,256 m0@768,256 e1 b4@512,256", 5},
        {"without edge reset it runs on", keys({view}),
         {{.tick = 0, .keys = {kA}, .mouse = {720, 0}}}, "b0@512,256 m0@1024,256 m1@1536,256", 2},
        {"an unknown edge mode resets nowhere", {.screen_edge_reset = EdgeReset{5}, .keyList = {view}},
         {{.tick = 0, .keys = {kA}, .mouse = {720, 0}}}, "b0@512,256 m0@1024,256 m1@1536,256", 2},
        {"shooting takes the camera, pulls down and gives it back", keys({view, shoot}),
         {{0, {kA}}, {2, {kA, kB}}, {6, {kA}}}, "b0@512,256 e2 b4@768,256 m5@768,260 e6 b9@512,256"},
        {"a second view key keeps the touch", keys({view, motion(kX, KeyType::MotionView, 0.75F, 32)}),
         {{0, {kA}}, {1, {kA, kX}}, {2, {kA}}, {.tick = 3, .keys = {kA}, .mouse = {90, 0}}, {4}}, "b0@512,256 m3@576,256 e4"},
        {"a view key takes over a view stick's touch", {.keyList = {view}, .jsList = {stick(StickMode::View, {.senty_x = 50}, kRightStick)}},
         {{0, {}, {128, 128}, kFullRight}, {2, {kA}, {128, 128}, kFullRight}}, "b0@256,256 m1@276,256 m2@296,256", 3},
    });
}

TEST(Mapping, SticksDriveTheirTouchByMode) {
    const auto with = [](NVCFGPropertyJS settings) { return NVCFGEntity{.jsList = {stick(StickMode::Joystick, settings)}}; };
    check(Detail::Moves, {
        {"the dead zone starts nothing", with({}), {{0, {}, {148, 128}}}, ""},
        {"a joystick eases out and ends on the fifth centred tick", with({}), {{0, {}, kFullRight}, {4}},
         "b0@256,256 m1@257,256 m2@264,256 m3@324,256 m4@290,256 m5@273,256 m6@265,256 m7@260,256 e8"},
        {"a delayed response stays near the centre", with({.start_delay = 3}), {{0, {}, kFullRight}},
         "b0@256,256 m1@257,256 m2@258,256 m3@265,256 m4@324,256", 5},
        {"inside the reset radius the touch stays", with({.ban = 64}), {{0, {}, kFullRight}, {2, {}, {175, 128}}},
         "b0@256,256 m1@257,256"},
        {"the shield key lifts it and it resumes at the stick", with({.shield_key = {{.key_id = kA}}}),
         {{0, {}, kFullRight}, {1, {kA}, kFullRight}, {5, {}, kFullRight}}, "b0@256,256 e1 b5@384,256", 6},
        {"a switch key changes the radius", with({.r_link_keys = {{.key_id = kA, .radius = 100}}}), {{0, {kA}, kFullUp}},
         "b0@256,256 m1@256,254 m2@256,243 m3@256,150", 4},
        {"of two keyboard keys the later wins", with({}),
         {{0, {keyboard::kW}}, {3, {keyboard::kW, keyboard::kS}}, {4, {keyboard::kW, keyboard::kD}}},
         "b0@256,256 m1@256,255 m2@256,248 m3@256,316 m4@301,241", 5, true},
        {"a direction key replaces only its own default", with({.mapping_keys = {{.key_id = keyboard::kI, .sub_type = direction::kUp}}}),
         {{0, {keyboard::kW}}, {2, {keyboard::kI}}, {4, {keyboard::kS}}}, "b2@256,256 m3@256,255 m4@256,263", 5, true},
    });
    check(Detail::Times, {
        {"direction mode casts when the stick springs back", {.jsList = {stick(StickMode::Direction)}},
         {{0, {}, kFullRight}, {10, {}, {200, 128}}, {15}, {20, {}, kFullUp}}, "b0 e10 b20"},
        {"an exclusive link holds the joystick back",
         {.keyList = {link(kA, KeyType::LeftStickLink, stick_link::kExclusive)}, .jsList = {stick(StickMode::Joystick)}},
         {{0, {}, kFullRight}, {2, {kA}, kFullRight}, {12, {}, kFullRight}}, "b0 e2 b2 e12 b15"},
    });
}

TEST(Mapping, TheCursorIsSwitchedMovedAndClicked) {
    using keyboard::kMouseLeft;
    const std::vector<NVCFGSubPropertyKey> key{{.key_id = keyboard::kQ}};
    check(Detail::Moves, {
        {"it drags, takes the left button from its key and comes back where it was",
         {.keyList = {click(kMouseLeft)}, .mouseSetting = {{.senty = 64, .turn_on = key, .turn_off = key}}},
         {{0, {keyboard::kQ}}, {1, {kMouseLeft}}, {.tick = 2, .keys = {kMouseLeft}, .mouse = {45, 0}}, {3},
          {4, {keyboard::kQ}}, {5}, {6, {keyboard::kQ}}},
         "c0@512,256 b1@512,256 c1@512,256 m2@576,256 c2@576,256 e3 c3@576,256 h4@576,256 c6@576,256", 10, true},
        {"a hold key shows it while held, and it stops at the edge", {.mouseSetting = {{.senty = 32, .hold = key}}},
         {{0, {keyboard::kQ}}, {.tick = 1, .keys = {keyboard::kQ}, .mouse = {2000, 0}}, {2}},
         "c0@512,256 c1@1014,256 h2@1014,256", 10, true},
        {"an unset sensitivity moves it ahead, as fast as its sheet shows", {.mouseSetting = {{.hold = key}}},
         {{0, {keyboard::kQ}}, {.tick = 1, .keys = {keyboard::kQ}, .mouse = {45, 0}}, {2}},
         "c0@512,256 c1@575,256 h2@575,256", 10, true},
        {"so does a sensitivity of 0", {.mouseSetting = {{.senty = 0, .hold = key}}},
         {{0, {keyboard::kQ}}, {.tick = 1, .keys = {keyboard::kQ}, .mouse = {45, 0}}, {2}},
         "c0@512,256 c1@575,256 h2@575,256", 10, true},
        {"on a keyboard the J key clicks like the left button",
         {.keyList = {click(keyboard::kJ)}, .mouseSetting = {{.senty = 32, .turn_on = key}}},
         {{0, {keyboard::kQ}}, {1, {keyboard::kJ}}, {2}}, "c0@512,256 b1@512,256 c1@512,256 e2 c2@512,256", 4, true},
        {"on a gamepad it moves only while a button is held", {.mouseSetting = {{.senty = 32, .turn_on = {{.key_id = kSelect}}}}},
         {{0, {kSelect}}, {.tick = 1, .mouse = {-144, -72}}, {.tick = 2, .keys = {kY}, .mouse = {-144, -72}}, {3}},
         "c0@512,256 c2@410,205", 4},
    });
}

TEST(Mapping, MacrosWalkTheirSteps) {
    const auto macro = [](MacroTrigger trigger, std::vector<NVCFGSubPropertyMacro> steps = {tap(0.25F), tap(0.75F)}) {
        return NVCFGEntity{.macroList = {{.key_id = kX},
                                         {.key_id = kA, .type = trigger, .key_id_cancel = kUp, .macro_keys = std::move(steps)}}};
    };
    check(Detail::Places, {
        {"on press", macro(MacroTrigger::Press), hold(kA, 1), "b2@256,256 e4 b7@768,256 e9"},
        {"on release", macro(MacroTrigger::Release), hold(kA, 10), "b12@256,256 e14 b17@768,256 e19"},
        {"in a loop while held", macro(MacroTrigger::HoldLoop), hold(kA, 13), "b2@256,256 e4 b7@768,256 e9 b12@256,256 e13"},
        {"until the stop key", macro(MacroTrigger::Press), {{0, {kA}}, {3, {kUp}}}, "b2@256,256 e3"},
        {"a macro without steps does not play its neighbour's", macro(MacroTrigger::Press), hold(kX, 1), ""},
    });
    check(Detail::Moves, {
        {"a link step aims with the stick",
         macro(MacroTrigger::Press, {{.x = 0.5F, .y = 0.5F, .type = MacroActionType::LeftStickLink, .duration = 4, .js_link = 0, .radius = 50}}),
         {{0, {kA}, kFullRight}}, "b0@512,256 m1@518,256 m2@542,256 m3@582,256 e4"},
    });
}

// clang-format on

/// What every sheet offers at most for a radius, a sensitivity, a swipe's length or the shooting assist.
constexpr int kSheetsTop = 127;

TEST(Mapping, AStrengthPlaysAsItsSheetShowsIt) {
    struct Kind {
        const char* name;
        Case (*holding)(int stored);
        /// Where the sheet's strongest value takes the touch or the cursor from where it appeared, in points.
        std::array<float, 2> strongest;
        /// Stored values below the sheet's range, with the values that they play as.
        std::vector<std::pair<int, int>> below;
    };
    // clang-format off
    const Kind kinds[]{
        {"a view stick's sensitivity", [](int stored) {
             return Case{.entity = {.jsList = {stick(StickMode::View, {.senty_x = stored, .senty_y = stored})}},
                         .inputs = {{0, {}, kFullRight}}, .ticks = 20};
         }, {965.2F, 0}, {{kNotSet, kDefaultSensitivity}}},
        {"a motion key's sensitivity", [](int stored) {
             return Case{.entity = keys({motion(kA, KeyType::MotionView, 0.5F, stored)}),
                         .inputs = {{.tick = 0, .keys = {kA}, .mouse = {45, 0}}}, .ticks = 3};
         }, {190.5F, 0}, {{kNotSet, kDefaultSensitivity}, {0, kDefaultSensitivity}}},
        {"a shooting key's assist", [](int stored) {
             auto shoot = motion(kA, KeyType::MotionShoot);
             shoot.speedy_gua = stored;
             return Case{.entity = keys({shoot}), .inputs = hold(kA, 10), .ticks = 10};
         }, {0, 101.6F}, {{kNotSet, 0}}},
        {"the cursor's sensitivity", [](int stored) {
             static const std::vector<NVCFGSubPropertyKey> key{{.key_id = keyboard::kQ}};
             return Case{.entity = {.mouseSetting = {{.senty = stored, .hold = key}}},
                         .inputs = {{0, {keyboard::kQ}}, {.tick = 1, .keys = {keyboard::kQ}, .mouse = {45, 0}}, {2}},
                         .ticks = 3, .isKeyboard = true};
         }, {127, 0}, {{kNotSet, kDefaultCursorSensitivity}, {0, kDefaultCursorSensitivity}}},
        {"a swipe's length", [](int stored) {
             const NVCFGPropertyKey swipe{.key_id = kA, .x = 0.5F, .y = 0.5F, .type = KeyType::Swipe, .angle = 90,
                                          .range = stored, .duration = 5};
             return Case{.entity = keys({swipe}), .inputs = hold(kA, 12), .ticks = 12};
         }, {1238.0F, 0}, {{kNotSet, 1}, {0, 1}}},
        {"a stick link's radius", [](int stored) {
             auto skill = link(kA, KeyType::LeftStickLink, 0);
             skill.radius = stored;
             return Case{.entity = keys({skill}), .inputs = {{0, {kA}, kFullRight}}, .ticks = 8};
         }, {254, 0}, {{kNotSet, 1}, {0, 1}}},
        {"a joystick's radius", [](int stored) {
             auto joystick = stick(StickMode::Joystick);
             joystick.radius = stored;
             return Case{.entity = {.jsList = {joystick}}, .inputs = {{0, {}, kFullRight}}, .ticks = 8};
         }, {246.6F, 0}, {{kNotSet, 1}, {0, 1}}},
        {"a joystick's reset radius", [](int stored) {
             auto joystick = stick(StickMode::Joystick);
             joystick.ban = stored;
             return Case{.entity = {.jsList = {joystick}}, .inputs = {{0, {}, kFullRight}, {3, {}, {175, 128}}}, .ticks = 8};
         }, {8.3F, 0}, {{kNotSet, 0}}},
        {"a radius-switch key's radius", [](int stored) {
             return Case{.entity = {.jsList = {stick(StickMode::Joystick, {.r_link_keys = {{.key_id = kA, .radius = stored}}})}},
                         .inputs = {{0, {kA}, kFullRight}}, .ticks = 8};
         }, {246.6F, 0}, {{kNotSet, kDefaultSwitchRadius}}},
    };
    // clang-format on
    for (const Kind& kind : kinds) {
        const auto travel = [&](int stored) {
            Rig rig(Detail::Moves);
            play(rig, kind.holding(stored));
            return rig.travel();
        };
        const auto strongest = travel(kSheetsTop);
        EXPECT_THAT(strongest, ElementsAre(FloatNear(kind.strongest[0], 0.5F), FloatNear(kind.strongest[1], 0.5F)))
            << kind.name;
        for (const int stored : {128, 200, 255, 256, INT_MAX}) {
            EXPECT_EQ(travel(stored), strongest) << kind.name << " stored as " << stored;
        }
        for (const auto& [stored, playsAs] : kind.below) {
            EXPECT_EQ(travel(stored), travel(playsAs)) << kind.name << " stored as " << stored;
        }
    }
}

TEST(Mapping, TheEleventhEventIsDropped) {
    check(Detail::Times, {{"eleven keys on one button",
                           keys(std::vector(11, click(kA))),
                           {{0, {kA}}},
                           "b0 b0 b0 b0 b0 b0 b0 b0 b0 b0"}});
}

TEST(Mapping, ALoadEndsTouchesAndHeldKeysWaitToBePressedAgain) {
    Rig rig(Detail::Times);
    rig.engine.kx_file_parsing_new(keys({click(kA)}));
    rig.play({0, {kA}}, 3);
    rig.engine.kx_file_parsing_new(keys({click(kA)}));
    rig.play({3, {kA}}, 6);
    rig.play({6}, 7);
    rig.play({7, {kA}}, 8);
    EXPECT_EQ(rig.stream(), "b0 e3 b7");
}

TEST(Mapping, DroppedInputEndsEverythingAndStartsNothing) {
    Rig rig(Detail::Times);
    rig.engine.kx_file_parsing_new({.keyList = {click(kA, kRelease, 2)}, .jsList = {stick(StickMode::Joystick)}});
    rig.play({0, {kA}, kFullRight}, 3);
    rig.engine.dropInput();
    for (int tick = 0; tick < 10; ++tick) {
        rig.engine.T5_gpdata_process({});
    }
    EXPECT_EQ(rig.stream(), "b0 e3");
}

TEST(Mapping, WildNumbersAndOverfullTablesAreHarmless) {
    NVCFGEntity entity;
    for (const int n : {INT_MIN, -1, 0, 255, INT_MAX}) {
        for (int type = 0; type < 12; ++type) {
            const float place = type % 2 == 0 ? NAN : static_cast<float>(n);
            entity.keyList.push_back({"", kA, place, place, KeyType{type}, n, n, n, n, n, n, n, n, n, n, n});
            entity.jsList.push_back(
                {kLeftStick, "", place, place, StickMode{type}, n, n, n, n, n, {{n}}, {{n, "", n}}, {{n, "", n}}});
            const NVCFGSubPropertyMacro step{place, place, MacroActionType{type}, n, n, n, n, n, n};
            entity.macroList.push_back({kB, "", MacroTrigger{n}, n, "", std::vector(9, step)});
        }
    }
    Rig rig(Detail::Moves);
    rig.engine.kx_file_parsing_new(entity);
    rig.play({0, {kA}, kFullRight, kFullUp, {2047, -2048}}, 20);
    rig.play({20, {kB}}, 600);
    EXPECT_NE(rig.stream(), "");
}

}  // namespace
}  // namespace nv
