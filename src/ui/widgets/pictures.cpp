#include "ui/widgets/pictures.h"

#include <string>
#include <unordered_map>

#include "platform/core/environment.h"
#include "platform/core/log.h"
#include "platform/core/shared_instance.h"

namespace nv::NVUtils {
namespace {

/// The build draws every picture at twice its shown size.
constexpr double kPixelsPerPoint = 2;

}  // namespace

Image getImgaeFromBundle(std::string_view name) {
    if (name.empty()) {
        return {};
    }
    static platform::SharedInstance<std::unordered_map<std::string, Image>> cache;
    const auto [entry, isNew] = cache.get().try_emplace(std::string(name));
    if (isNew) {
        entry->second = readImageFromBundle(name);
    }
    return entry->second;
}

Image readImageFromBundle(std::string_view name) {
    Image image = Image::load(platform::resourceBundleDirectory() / (std::string(name) + ".png"), std::string(name),
                              kPixelsPerPoint);
    if (!image) {
        platform::log("missing picture: {}", name);
    }
    return image;
}

}  // namespace nv::NVUtils
