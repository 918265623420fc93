#include "External/libraries/HXMediaPlayer/Library/FFMoviePlayer/FFMoviePreview.h"

#include "Platform/Foundation/Log.h"
#include "Platform/Media/VideoDecoder.h"

#include <algorithm>
#include <cmath>
#include <utility>

std::mutex& FFMoviePreview::classLock() {
    static std::mutex lock;
    return lock;
}

std::shared_ptr<FFMoviePreview> FFMoviePreview::create(const std::string& path) {
    std::shared_ptr<FFMoviePreview> preview(new FFMoviePreview);
    preview->moviePath_ = path;
    std::lock_guard guard(classLock());
    preview->decoder_ = av::VideoDecoder::open(path);
    if (!preview->decoder_) return nullptr;
    preview->sourceWidth_ = preview->decoder_->width();
    preview->sourceHeight_ = preview->decoder_->height();
    preview->rotation_ = preview->decoder_->rotation();
    preview->duration_ = preview->decoder_->duration();
    return preview;
}

FFMoviePreview::~FFMoviePreview() {
    std::lock_guard guard(classLock());
    decoder_.reset();
}

double FFMoviePreview::duration() const {
    return duration_;
}

fnd::Size FFMoviePreview::aspectDimensionsForSize(fnd::Size size) const {
    double w = sourceWidth_, h = sourceHeight_;
    if (rotation_ == 90 || rotation_ == 270) std::swap(w, h);
    if (w <= 0 || h <= 0) return {};
    double boxWidth = size.width == 0 ? w : size.width;
    double boxHeight = size.height == 0 ? h : size.height;
    double scale = std::min({boxWidth / w, boxHeight / h, 1.0});
    return {w * scale, h * scale};
}

gfx::Image::Ptr FFMoviePreview::imagePreviewAtTime(double seconds, fnd::Size size) {
    std::lock_guard guard(classLock());
    fnd::Size box = aspectDimensionsForSize(size);
    int width = int(box.width), height = int(box.height);
    if (!decoder_->decodePictureAt(std::round(float(seconds)), av::VideoDecoder::AtTheEnd::LastPicture))
        return nullptr;
    if (width <= 0) FND_LOG_WARNING("FFMoviePreview", "Width 0 ?");
    if (height <= 0) FND_LOG_WARNING("FFMoviePreview", "Height 0 ?");
    return gfx::Image::make(decoder_->uprightPictureBitmap(width, height));
}
