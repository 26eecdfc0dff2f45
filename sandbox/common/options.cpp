#include "common/options.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "common/failure.h"
#include "common/values.h"

namespace nv::sandbox {
namespace {

bool isVersion(std::string_view text) {
    return text.find_first_not_of("0123456789.") == std::string_view::npos && !text.starts_with('.') &&
           !text.ends_with('.') && text.find("..") == std::string_view::npos;
}

struct ValueOption {
    std::string_view name;
    const char* expected;
    /// False for a value that makes no sense. The value is never empty.
    bool (*take)(Options& options, const std::string& value);
};

constexpr std::array kValueOptions{
    ValueOption{"--script", "a file, or - for standard input",
                [](Options& options, const std::string& value) {
                    options.script = value;
                    return true;
                }},
    ValueOption{"--screen", "a size such as 1334x750",
                [](Options& options, const std::string& value) {
                    const auto size = parseSize(value);
                    options.screen = size.value_or(options.screen);
                    return size.has_value();
                }},
    ValueOption{"--home", "a folder",
                [](Options& options, const std::string& value) {
                    options.home = value;
                    return true;
                }},
    ValueOption{"--services", "a folder",
                [](Options& options, const std::string& value) {
                    options.services = value;
                    return true;
                }},
    ValueOption{"--bundle-id", "an identifier such as com.example.moba",
                [](Options& options, const std::string& value) {
                    options.bundleIdentifier = value;
                    return true;
                }},
    ValueOption{"--system-version", "a version such as 12.0",
                [](Options& options, const std::string& value) {
                    options.systemVersion = value;
                    return isVersion(value);
                }},
    ValueOption{"--controller", "gamepad, keyboard, keypad or bluetooth",
                [](Options& options, const std::string& value) {
                    options.controller = parseControllerKind(value);
                    return options.controller || value == "bluetooth";
                }},
};

}  // namespace

Options Options::parse(const std::vector<std::string>& arguments) {
    Options options;
    for (auto next = arguments.begin(); next != arguments.end();) {
        const std::string& name = *next++;
        const auto* option = std::ranges::find(kValueOptions, name, &ValueOption::name);
        if (option != kValueOptions.end()) {
            const std::string value = next == arguments.end() ? "" : *next++;
            if (value.empty() || !option->take(options, value)) {
                throw badInput(name + " needs " + option->expected + (value.empty() ? "" : ", not " + value));
            }
        } else if (name == "--offline") {
            options.offline = true;
        } else if (name == "--help" || name == "-h") {
            options.help = true;
        } else if (name != "--") {
            throw badInput("unknown option " + name + " (see --help)");
        } else if (next == arguments.end()) {
            throw badInput("-- needs a program");
        } else {
            options.program.assign(next, arguments.end());
            break;
        }
    }
    return options;
}

const char* Options::usage() {
    return R"(Usage: nv-sandbox [options] [-- PROGRAM ARGUMENTS]
Hosts the demo game, or any Qt 6 program, with a virtual controller and local services.

  --script FILE        play a script (- for standard input) on virtual time, then exit
  --screen WxH         the demo game's window (default 1334x750)
  --home DIR           the game's home (with --script, a fresh temporary folder by default)
  --bundle-id ID       default com.norvik.sandbox; com.example.moba and com.example.shooter are special games
  --system-version V   default 12.0
  --controller KIND    without a script: gamepad (default), keyboard or keypad, played from the keyboard
                       and mouse; or bluetooth for a real controller
  --services DIR       where the local services keep their state (default: Services in the home)
  --offline            start no local services

docs/sandbox.md describes the scripts and the output.
)";
}

}  // namespace nv::sandbox
