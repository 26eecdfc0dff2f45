#pragma once

#include <string_view>

#include "ui/widgets/toolkit.h"

/// The resource bundle's pictures, by name without an extension. A picture is read once and then shared. A missing
/// one is logged and comes back null, as does the empty name, silently.
namespace nv::NVUtils {

Image getImgaeFromBundle(std::string_view name);

/// Read afresh and not kept, for a screen whose pictures are let go, pixels and all, once it no longer holds them.
Image readImageFromBundle(std::string_view name);

}  // namespace nv::NVUtils
