#include "Classes/Import/VideoFramePickerViewController.h"

#include "Classes/Model/Video.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Screen.h"

FND_DEFINE_CLASS(VideoFramePickerViewController, "VideoFramePickerViewController", ui::ViewController, c) {}

namespace {
constexpr const char* kApplySelector = "applyFrameAtTime:";
}

VideoFramePickerViewController::~VideoFramePickerViewController() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
    if (vfpView_) vfpView_->pickerView()->setDelegate({});
}

void VideoFramePickerViewController::loadView() {
    vfpView_ = std::make_shared<VideoFramePickerView>();
    setView(vfpView_);
    vfpView_->pickerView()->setDelegate(std::static_pointer_cast<HXVideoFramePickerViewDelegate>(
        sharedSelf<VideoFramePickerViewController>()));
}

void VideoFramePickerViewController::setMediaFile(const std::shared_ptr<MediaFile>& file) {
    auto video = std::dynamic_pointer_cast<Video>(file);
    if (!video) return;
    video_ = video;
    view();
    vfpView_->imageView()->setImage(video->getThumbnailImageImmediately());
    auto strip = vfpView_->pickerView();
    const double before = strip->duration();
    strip->setDuration(video->duration());
    // A strip laid out before the length was known has no cells' pictures: ask for them now.
    if (strip->duration() != before && strip->bounds().width() > 0) strip->reloadFrames();
}

void VideoFramePickerViewController::imagesForframePicker(HXVideoFramePickerView&, const std::vector<float>& times,
                                                          CellHandler handler) {
    if (!video_) return;
    video_->cancelBulkThumbnailGeneration();
    const double side = kCellFrameSize * ui::Screen::mainScreen()->scale();
    video_->generateThumbnailsForTimes(times, {side, side}, [handler = std::move(handler)](int index, gfx::Image::Ptr image) {
        handler(index, std::move(image));
    });
}

void VideoFramePickerViewController::framePicker(HXVideoFramePickerView&, double time) {
    auto& loop = fnd::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kApplySelector);
    std::weak_ptr<VideoFramePickerViewController> weak = sharedSelf<VideoFramePickerViewController>();
    const float seconds = static_cast<float>(time);
    loop.performAfterDelay(kRestDelay, this, kApplySelector, fnd::Value(double(seconds)), [weak, seconds] {
        if (auto self = weak.lock()) self->applyFrameAtTime(seconds);
    });
}

void VideoFramePickerViewController::applyFrameAtTime(float seconds) {
    auto video = video_;
    if (!video) return;
    const double scale = ui::Screen::mainScreen()->scale();
    const gfx::Rect bounds = view()->bounds();
    const fnd::Size size{bounds.width() * scale, bounds.height() * scale};
    lastRequestSize_ = size;
    ++frameJobs_;
    const std::uint64_t job = ++latestJob_;
    std::weak_ptr<VideoFramePickerViewController> weak = sharedSelf<VideoFramePickerViewController>();
    fnd::DispatchQueue::global(fnd::DispatchQueue::Priority::Background)->async([weak, video, seconds, size, job] {
        gfx::Image::Ptr image = video->generateThumbnailForTime(seconds, size);
        fnd::performOnMainThread([weak, image = std::move(image), job] {
            auto self = weak.lock();
            if (self) ++self->finishedJobs_;
            // A later request supersedes this one; a frame that could not be made changes nothing.
            if (!self || job != self->latestJob_ || !image) return;
            self->vfpView_->imageView()->setImage(image);
            if (auto d = self->delegate()) d->videoFramePicker(*self, image);
        });
    });
}

void VideoFramePickerViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    if (video_) video_->cancelBulkThumbnailGeneration();
}
