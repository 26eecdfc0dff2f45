#pragma once

#include <string>

#include "platform/http/http_client.h"
#include "platform/views/image_view.h"

namespace nv::platform {

/// An image view that fetches its picture. Recent pictures are cached for the run, and named by their address.
class WebImageView : public ImageView {
public:
    using ImageView::ImageView;
    ~WebImageView() override;

    /// Cancels the load that is running and shows the placeholder until the picture arrives, or for good when the
    /// address yields none.
    void setImageUrl(const std::string& url, Image placeholder = {});

private:
    std::string url_;
    HttpTask task_;
};

}  // namespace nv::platform
