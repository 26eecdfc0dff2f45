#include "platform/views/image.h"

#include <QFile>

#include "platform/views/image_source.h"

namespace nv::platform {

Image Image::load(const Path& file, std::string name, double density) {
    Image image;
    image.data_ =
        std::make_shared<ImageSource>(QFile::decodeName(file.c_str()), QByteArray(), std::move(name), density);
    return image.data_->isValid() ? image : Image();
}

Image Image::decode(std::string_view bytes, std::string name) {
    Image image;
    image.data_ =
        std::make_shared<ImageSource>(QString(), QByteArray(bytes.data(), std::ssize(bytes)), std::move(name), 1);
    return image.data_->isIntact() ? image : Image();
}

const std::string& Image::name() const {
    static const std::string kNoName;
    return data_ ? data_->name() : kNoName;
}

Size Image::size() const {
    return data_ ? data_->size() : Size{};
}

int Image::frameCount() const {
    return data_ ? data_->frameCount() : 0;
}

double Image::frameDuration(int frame) const {
    return frameCount() > 1 ? data_->frameDuration(frame) : 0;
}

}  // namespace nv::platform
