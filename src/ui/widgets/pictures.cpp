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

Image loadFromBundle(std::string_view name, std::string_view extension) {
    if (name.empty()) {
        return {};
    }
    static platform::SharedInstance<std::unordered_map<std::string, Image>> cache;
    const auto [entry, isNew] = cache.get().try_emplace(std::string(name).append(extension));
    auto& [fileName, image] = *entry;
    if (isNew) {
        image = Image::load(platform::resourceBundleDirectory() / fileName, std::string(name), kPixelsPerPoint);
        if (!image) {
            platform::log("missing picture: {}", name);
        }
    }
    return image;
}

}  // namespace

Image getImgaeFromBundle(std::string_view name) {
    return loadFromBundle(name, ".png");
}

Image getGifFromBundle(std::string_view name) {
    return loadFromBundle(name, ".gif");
}

}  // namespace nv::NVUtils
