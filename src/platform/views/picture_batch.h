#pragma once

#include <QImage>
#include <vector>

#include "platform/views/image.h"

namespace nv::platform {

/// The pictures that a paint is about to draw for the first time. A palette brings a hundred at once, and decoding
/// them one after the other would cost the game several frames. Internal to the platform layer.
class PictureBatch {
public:
    /// The pixels per point of the sizes that are added next.
    void setScale(double scale) { scale_ = scale; }
    void add(const Image& image, Size size);
    /// Whether one of the pictures added is on its way from the threads that decode ahead.
    bool isAnyArriving() const { return isAnyArriving_; }

    /// Decodes them on several cores, and returns when all are ready to be drawn.
    void prepare();
    /// Decodes them in the background, on threads of their own, and keeps them for their first drawing.
    void prepareAhead();

private:
    struct Job {
        std::shared_ptr<ImageSource> source;
        QSize size;
        QImage pixels;
    };

    void sortLargestFirst();

    double scale_ = 1;
    bool isAnyArriving_ = false;
    std::vector<Job> jobs_;
};

}  // namespace nv::platform
