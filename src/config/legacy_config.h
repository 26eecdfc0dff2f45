#pragma once

#include <optional>
#include <string_view>

#include "config/records.h"
#include "platform/core/files.h"

/// Legacy configurations: one property list for each, always for the gamepad, converted whenever they are used.
namespace nv {

/// Converts the file of this name, with or without its extension, in the configuration folder.
std::optional<NVCFGEntity> oldCFG2NewNVC(std::string_view name);

/// Nothing when the file is missing or is no dictionary. The title is made from `fileName`.
std::optional<NVCFGEntity> readOldNVC(const platform::Path& path, std::string_view fileName);

/// Whether the entity is the placeholder of a legacy file that exists.
bool checkIsOldCFG(const NVCFGEntity& entity);

}  // namespace nv
