// A program that a game starts through the platform layer, as it starts ours and the player's. It says what it has of
// the game's in the file that STARTED_PROGRAM_REPORT names, which is there only once it is whole, and exits:
//
//     session: its own | another's
//     group: its own | another's
//     blocked: none | the signals that it blocks, by number
//     ignored: none | the signals that it ignores, by number
//
// Without STARTED_PROGRAM_REPORT it only exits.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

/// A mask from the kernel's status of this process, as "SigBlk".
unsigned long long maskOf(const std::string& field) {
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with(field + ":")) {
            return std::stoull(line.substr(field.size() + 1), nullptr, 16);
        }
    }
    return 0;
}

std::string signalsOf(unsigned long long mask) {
    std::string signals;
    for (int signal = 1; signal <= 64; ++signal) {
        if ((mask >> (signal - 1) & 1) != 0) {
            signals += (signals.empty() ? "" : " ") + std::to_string(signal);
        }
    }
    return signals.empty() ? "none" : signals;
}

}  // namespace

int main() {
    const char* report = std::getenv("STARTED_PROGRAM_REPORT");
    if (!report) {
        return EXIT_SUCCESS;
    }
    std::ostringstream said;
    said << "session: " << (getsid(0) == getpid() ? "its own" : "another's") << "\n"
         << "group: " << (getpgid(0) == getpid() ? "its own" : "another's") << "\n"
         << "blocked: " << signalsOf(maskOf("SigBlk")) << "\n"
         << "ignored: " << signalsOf(maskOf("SigIgn")) << "\n";
    const std::string part = std::string(report) + ".part";
    std::ofstream(part) << said.str();
    return std::rename(part.c_str(), report) == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
}
