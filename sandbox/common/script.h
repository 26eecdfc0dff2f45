#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "config/controller_kind.h"
#include "platform/core/geometry.h"

namespace nv::sandbox {

/// Where a finger goes, or what is expected on the screen.
struct Target {
    enum class Kind { Point, Text, Picture };

    Kind kind = Kind::Point;
    platform::Point point;
    std::string name;
};

enum class Stick { Left, Right };

// clang-format off
namespace command {

struct Connect { ControllerKind kind; std::optional<std::string> name; };
struct Disconnect {};
struct Bluetooth { bool on; };
struct Keys { bool pressed; std::vector<std::string> names; };
struct MoveStick { Stick stick; std::uint8_t x; std::uint8_t y; };
struct MoveMouse { int dx; int dy; };
struct Packet { std::vector<std::uint8_t> bytes; };
struct Frames { int count; };
struct Tap { Target target; };
struct Drag { Target from; Target to; };
struct Down { std::string finger; Target target; };
struct Move { std::string finger; Target target; };
struct Up { std::string finger; };
struct Type { std::string text; };
struct Resize { platform::Size size; };
struct Expect { bool visible; Target target; };
struct Mark { std::string word; };
struct Views {};
struct Shot { std::string file; };

}  // namespace command
// clang-format on

using Command = std::variant<command::Connect, command::Disconnect, command::Bluetooth, command::Keys,
                             command::MoveStick, command::MoveMouse, command::Packet, command::Frames, command::Tap,
                             command::Drag, command::Down, command::Move, command::Up, command::Type, command::Resize,
                             command::Expect, command::Mark, command::Views, command::Shot>;

struct ScriptLine {
    int number = 0;
    std::string text;
    Command command;
};

/// The range of a report's mouse movement.
inline constexpr int kSmallestDelta = -2048;
inline constexpr int kLargestDelta = 2047;

/// Leaves out blank lines and comments. Throws a Failure that names the first bad line.
std::vector<ScriptLine> parseScript(std::string_view script);

}  // namespace nv::sandbox
