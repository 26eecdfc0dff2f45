#pragma once

#include <optional>
#include <string_view>

#include "config/records.h"
#include "ui/forms/key_capture.h"
#include "ui/forms/key_naming.h"

namespace nv {

/// A place for one controller key. Empty, it is an "添加" button that asks for the key; filled, it is the key's
/// picture and a "清除" button.
class KeySlot : public View {
public:
    /// The capture must outlive the slot's last tap.
    KeySlot(Point origin, KeyCapture& capture, KeyNaming naming = KeyNaming::current());

    std::optional<int> key() const { return key_; }
    /// The key with its name, as a record holds it.
    std::optional<NVCFGSubPropertyKey> storedKey() const;

    /// A negative id is no key.
    void setKey(std::optional<int> keyId);

private:
    KeyNaming naming_;
    std::optional<int> key_;
    Button* button_;
    ImageView* picture_;
};

/// A key's picture with a delete mark in its corner, which a tap removes.
class RemovableKey : public Button {
public:
    RemovableKey(Point origin, Action onRemove);

    void setKeyPicture(std::string_view picture) { setPicture(*this, picture); }
};

}  // namespace nv
