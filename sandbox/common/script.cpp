#include "common/script.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "common/failure.h"
#include "common/values.h"
#include "platform/core/run_loop.h"

namespace nv::sandbox {
namespace {

using namespace command;

constexpr std::string_view kSpace = " \t\r";
constexpr int kLongestWaitSeconds = 7 * 24 * 3600;
constexpr int kLargestByte = 255;
constexpr double kFarthestCoordinate = 1e6;

/// Reads the words of one line from left to right. Whatever is not there, or not what is asked for, throws.
class Words {
public:
    explicit Words(std::string_view line) : rest_(line) { skipSpace(); }

    bool atEnd() const { return rest_.empty() || rest_.front() == '#'; }

    std::string word(const std::string& expected) {
        if (atEnd()) {
            throw badInput("expected " + expected);
        }
        const std::string word(rest_.substr(0, rest_.find_first_of(kSpace)));
        rest_.remove_prefix(word.size());
        skipSpace();
        return word;
    }

    /// The next word as `parse` reads it, which returns an optional.
    template <typename Parser>
    auto value(const std::string& expected, Parser parse) {
        const std::string text = word(expected);
        const auto value = parse(text);
        if (!value) {
            throw badInput("expected " + expected + ", not " + text);
        }
        return *value;
    }

    int integer(int least, int most) {
        return value("a whole number from " + std::to_string(least) + " to " + std::to_string(most),
                     [&](std::string_view text) {
                         const auto number = parseInteger(text);
                         return number && *number >= least && *number <= most ? number : std::nullopt;
                     });
    }

    std::uint8_t byte() { return static_cast<std::uint8_t>(integer(0, kLargestByte)); }

    /// True for the first of the two.
    bool either(const std::string& first, const std::string& second) {
        return value(first + " or " + second, [&](const std::string& text) {
            return text == first || text == second ? std::optional(text == first) : std::nullopt;
        });
    }

    std::string quoted() {
        if (!atQuote()) {
            throw badInput("expected a text in double quotes");
        }
        std::string text;
        for (std::size_t index = 1; index < rest_.size(); ++index) {
            if (rest_[index] == '"') {
                rest_.remove_prefix(index + 1);
                skipSpace();
                return text;
            }
            text += rest_[index] == '\\' ? unescape(index) : rest_[index];
        }
        throw badInput("the closing quote is missing");
    }

    std::string wordOrQuoted(const std::string& expected) { return atQuote() ? quoted() : word(expected); }

    Target target() {
        if (atQuote()) {
            return {.kind = Target::Kind::Text, .name = quoted()};
        }
        return value(R"(a target: X,Y or "text" or @picture)", parseTarget);
    }

private:
    static std::optional<Target> parseTarget(const std::string& text) {
        if (text.size() > 1 && text.front() == '@') {
            return Target{.kind = Target::Kind::Picture, .name = text.substr(1)};
        }
        const std::size_t comma = text.find(',');
        const auto x = parseNumber(text.substr(0, comma));
        const auto y = comma == std::string::npos ? std::nullopt : parseNumber(text.substr(comma + 1));
        if (!x || !y || std::max(std::abs(*x), std::abs(*y)) > kFarthestCoordinate) {
            return std::nullopt;
        }
        return Target{.point = {*x, *y}};
    }

    /// Steps over an escape at the index. A backslash before anything else stands for itself.
    char unescape(std::size_t& index) const {
        constexpr std::string_view kWritten = "\"\\nb";
        constexpr std::string_view kMeant = "\"\\\n\b";
        const std::size_t escape = index + 1 < rest_.size() ? kWritten.find(rest_[index + 1]) : std::string_view::npos;
        if (escape == std::string_view::npos) {
            return '\\';
        }
        ++index;
        return kMeant[escape];
    }

    bool atQuote() const { return rest_.starts_with('"'); }
    void skipSpace() { rest_.remove_prefix(std::min(rest_.size(), rest_.find_first_not_of(kSpace))); }

    std::string_view rest_;
};

Command parseConnect(Words& words) {
    const ControllerKind kind = words.value("gamepad, keyboard or keypad", parseControllerKind);
    return Connect{kind, words.atEnd() ? std::nullopt : std::optional(words.quoted())};
}

template <bool pressed>
Command parseKeys(Words& words) {
    Keys keys{pressed, {}};
    do {
        keys.names.push_back(words.word("a key name"));
    } while (!words.atEnd());
    return keys;
}

/// Bytes may stand apart or run together: "AC C0" and "ACC0" are the same.
Command parsePacket(Words& words) {
    constexpr int kHexadecimal = 16;
    Packet packet;
    do {
        const std::string word = words.word("hexadecimal bytes");
        const std::string_view digits = std::string_view(word).substr(word.starts_with("0x") ? 2 : 0);
        if (digits.empty() || (digits.size() > 1 && digits.size() % 2 != 0) ||
            digits.find_first_not_of("0123456789abcdefABCDEF") != std::string_view::npos) {
            throw badInput("expected hexadecimal bytes, not " + word);
        }
        for (std::size_t index = 0; index < digits.size(); index += 2) {
            packet.bytes.push_back(static_cast<std::uint8_t>(*parseInteger(digits.substr(index, 2), kHexadecimal)));
        }
    } while (!words.atEnd());
    return packet;
}

Command parseWait(Words& words) {
    const double seconds = words.value("a number of seconds", [](std::string_view text) {
        const auto number = parseNumber(text);
        return number && *number >= 0 && *number <= kLongestWaitSeconds ? number : std::nullopt;
    });
    return Frames{static_cast<int>(std::lround(seconds * platform::kFramesPerSecond))};
}

std::string finger(Words& words) {
    return words.word("a finger's id");
}

Command parseCommand(Words& words) {
    // The elements of a braced list are evaluated in order, so each reads the next word.
    // clang-format off
    static const std::map<std::string, Command (*)(Words&)> kParsers{
        {"connect", parseConnect},
        {"disconnect", [](Words&) -> Command { return Disconnect{}; }},
        {"bluetooth", [](Words& w) -> Command { return Bluetooth{w.either("on", "off")}; }},
        {"press", parseKeys<true>},
        {"release", parseKeys<false>},
        {"stick", [](Words& w) -> Command {
             return MoveStick{w.either("left", "right") ? Stick::Left : Stick::Right, w.byte(), w.byte()}; }},
        {"mouse", [](Words& w) -> Command {
             return MoveMouse{w.integer(kSmallestDelta, kLargestDelta), w.integer(kSmallestDelta, kLargestDelta)}; }},
        {"packet", parsePacket},
        {"frames", [](Words& w) -> Command {
             return Frames{w.integer(0, kLongestWaitSeconds * platform::kFramesPerSecond)}; }},
        {"wait", parseWait},
        {"tap", [](Words& w) -> Command { return Tap{w.target()}; }},
        {"drag", [](Words& w) -> Command { const Target from = w.target(); return Drag{from, w.target()}; }},
        {"down", [](Words& w) -> Command { const std::string id = finger(w); return Down{id, w.target()}; }},
        {"move", [](Words& w) -> Command { const std::string id = finger(w); return Move{id, w.target()}; }},
        {"up", [](Words& w) -> Command { return Up{finger(w)}; }},
        {"type", [](Words& w) -> Command { return Type{w.quoted()}; }},
        {"resize", [](Words& w) -> Command { return Resize{w.value("a size such as 812x375", parseSize)}; }},
        {"expect", [](Words& w) -> Command { return Expect{true, w.target()}; }},
        {"expect-no", [](Words& w) -> Command { return Expect{false, w.target()}; }},
        {"mark", [](Words& w) -> Command { return Mark{w.wordOrQuoted("a word")}; }},
        {"views", [](Words&) -> Command { return Views{}; }},
        {"shot", [](Words& w) -> Command { return Shot{w.wordOrQuoted("a file name")}; }},
    };
    // clang-format on
    const std::string name = words.word("a command");
    const auto parser = kParsers.find(name);
    if (parser == kParsers.end()) {
        throw badInput("unknown command " + name);
    }
    Command command = parser->second(words);
    if (!words.atEnd()) {
        throw badInput("unexpected " + words.word("a word"));
    }
    return command;
}

}  // namespace

std::vector<ScriptLine> parseScript(std::string_view script) {
    std::vector<ScriptLine> lines;
    for (int number = 1; !script.empty(); ++number) {
        const std::string_view line = script.substr(0, script.find('\n'));
        script.remove_prefix(std::min(script.size(), line.size() + 1));
        Words words(line);
        if (words.atEnd()) {
            continue;
        }
        const std::size_t first = line.find_first_not_of(kSpace);
        const std::string text(line.substr(first, line.find_last_not_of(kSpace) + 1 - first));
        try {
            lines.push_back({number, text, parseCommand(words)});
        } catch (const Failure& failure) {
            throw failure.atLine(number, text);
        }
    }
    return lines;
}

}  // namespace nv::sandbox
