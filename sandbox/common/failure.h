#pragma once

#include <stdexcept>
#include <string>

namespace nv::sandbox {

enum class ExitStatus {
    Success = 0,
    /// An expectation has failed, or a target is absent.
    Failed = 1,
    /// An option or a script line makes no sense.
    BadInput = 2,
};

/// Ends the run. The message is the reason, as the script's author should read it.
class Failure : public std::runtime_error {
public:
    Failure(ExitStatus status, const std::string& reason) : std::runtime_error(reason), status_(status) {}

    ExitStatus status() const { return status_; }

    Failure atLine(int number, const std::string& text) const {
        return {status_, "line " + std::to_string(number) + ": " + text + ": " + what()};
    }

private:
    ExitStatus status_;
};

inline Failure badInput(const std::string& reason) {
    return {ExitStatus::BadInput, reason};
}

inline Failure failed(const std::string& reason) {
    return {ExitStatus::Failed, reason};
}

}  // namespace nv::sandbox
