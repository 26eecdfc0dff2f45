#include "platform/http/web_image_view.h"

#include <algorithm>
#include <deque>

#include "platform/core/shared_instance.h"

namespace nv::platform {
namespace {

constexpr std::size_t kCachedPictures = 16;

/// The most recently used picture comes first.
std::deque<Image>& cache() {
    static SharedInstance<std::deque<Image>> pictures;
    return pictures.get();
}

Image takeFromCache(const std::string& url) {
    const auto found = std::ranges::find(cache(), url, &Image::name);
    if (found == cache().end()) {
        return {};
    }
    Image image = *found;
    cache().erase(found);
    return image;
}

void addToCache(Image image) {
    cache().push_front(std::move(image));
    cache().resize(std::min(cache().size(), kCachedPictures));
}

}  // namespace

WebImageView::~WebImageView() {
    task_.cancel();
}

void WebImageView::setImageUrl(const std::string& url, Image placeholder) {
    task_.cancel();
    url_ = url;
    if (const Image cached = takeFromCache(url)) {
        addToCache(cached);
        setImage(cached);
        return;
    }
    setImage(std::move(placeholder));
    task_ = sendHttpRequest({.url = url}, guard([this, url](const HttpResult& result) {
                                const Image image = result.isSuccess() ? Image::decode(result.body, url) : Image();
                                // A reply may have been on its way to us already when the address changed.
                                if (image && url == url_) {
                                    addToCache(image);
                                    setImage(image);
                                }
                            }));
}

}  // namespace nv::platform
