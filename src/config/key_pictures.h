#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "config/controller_kind.h"

namespace nv {

/// What the keypad's palette shows in place of the greyed L3 picture.
inline constexpr std::string_view kDisabledLogoPicture = "vantamap_gp_front_logo_disable";

enum class KeyPictureStyle {
    /// In the editors.
    Front,
    /// On the palette, when the connected model lacks the key.
    Disabled,
    /// Over the game.
    Applied,
};

struct KeyPicture {
    std::string name;
    /// The key's label in the editors.
    std::string label;
    ControllerKind kind;
    /// kNoKey for the two pictures that stand in for a keyboard key without its own.
    int keyId;
    KeyPictureStyle style;
};

/// Every picture that the key catalogue can name, each once, for drawing the artwork.
/// Needs only key_catalogue.cpp, key_pictures.cpp and the platform's text functions.
std::vector<KeyPicture> allKeyPictures();

}  // namespace nv
