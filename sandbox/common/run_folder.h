#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "common/failure.h"

namespace nv::sandbox {

/// The temporary folder through which nv-sandbox and its driver in the game's process talk to each other.
class RunFolder {
public:
    /// For nv-sandbox: makes the folder, and names it in the environment. Throws Failure.
    static RunFolder create(const std::vector<std::string>& arguments, const std::string& script);

    /// For the driver: the folder that the environment names.
    static std::optional<RunFolder> inherited();

    /// Standard output is kept for the events, so the game finds it under this descriptor.
    static constexpr int kEventDescriptor = 57;

    std::vector<std::string> arguments() const;
    std::string script() const;
    std::filesystem::path temporaryHome() const { return path_ / "home"; }

    /// How the script has ended; nothing while it has not.
    std::optional<ExitStatus> outcome() const;
    void setOutcome(ExitStatus status) const;

    void remove() const;

private:
    explicit RunFolder(std::filesystem::path path) : path_(std::move(path)) {}

    std::string read(const char* name) const;
    void write(const char* name, const std::string& bytes) const;

    std::filesystem::path path_;
};

}  // namespace nv::sandbox
