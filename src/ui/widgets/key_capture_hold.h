#pragma once

namespace nv {

/// Switches key capture on, and off again when it is destroyed, so that a prompt or a menu that is dropped without
/// being closed cannot leave the controller dead. Only the newest hold switches capture off: a removed view lives to
/// the end of the turn, by when its successor may be waiting for a key.
class KeyCaptureHold {
public:
    KeyCaptureHold();
    KeyCaptureHold(const KeyCaptureHold&) = delete;
    KeyCaptureHold& operator=(const KeyCaptureHold&) = delete;
    ~KeyCaptureHold();
};

}  // namespace nv
