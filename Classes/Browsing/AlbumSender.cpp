#include "Classes/Browsing/AlbumSender.h"

#include "Classes/Model/Picture.h"
#include "Classes/Model/Video.h"
#include "External/libraries/HXUI/ActivityMessage.h"
#include "Platform/Foundation/Format.h"

FND_DEFINE_CLASS(AlbumSender, "AlbumSender", ui::ViewController, c) {}

void AlbumSender::loadView() {
    ui::ViewController::loadView();
    auto parent = parentViewController();
    view()->setFrame(parent && parent->isViewLoaded() ? parent->view()->bounds() : gfx::Rect{});
    setWantsFullScreenLayout(true);
    view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    view()->setAutoresizesSubviews(true);
    view()->setOpaque(false);
    view()->setBackgroundColor(gfx::Color{0, 0, 0, 0.75});
}

void AlbumSender::sendMediaToAlbum(const std::vector<std::shared_ptr<MediaFile>>& items) {
    if (!isSupported()) return;
    mediaQueue_.clear();
    // Only pictures and videos can go to the album; anything else is left out of the count.
    for (const auto& item : items)
        if (std::dynamic_pointer_cast<Picture>(item) || std::dynamic_pointer_cast<Video>(item)) mediaQueue_.push_back(item);
    totalCount_ = static_cast<int>(mediaQueue_.size());
    if (!library_) library_ = std::make_shared<svc::PhotoLibrary>();
    updateStatus();
    processNextInQueue();
}

void AlbumSender::updateStatus() {
    std::string text;
    float progress = 1.0f;
    if (doneCount_ == totalCount_) {
        if (failedCount_ > 0)
            text = fnd::format(doneCount_ - failedCount_ == 1 ? "%i item exported, %i failed" : "%i items exported, %i failed",
                               doneCount_ - failedCount_, failedCount_);
        else text = doneCount_ == 1 ? std::string("Item exported") : fnd::format("%i items exported", doneCount_);
    } else {
        text = fnd::format("Exporting %i of %i", doneCount_ + 1, totalCount_);
        progress = static_cast<float>(doneCount_) / static_cast<float>(totalCount_);
    }
    ActivityMessage::currentMessage()->displayProgress(progress, text);
}

void AlbumSender::processNextInQueue() {
    if (mediaQueue_.empty()) {
        finishedMediaExport();
        return;
    }
    auto item = mediaQueue_.front();
    mediaQueue_.pop_front();
    std::weak_ptr<AlbumSender> weak = sharedSelf<AlbumSender>();
    auto done = [weak, item](const std::string&, int errorCode) {
        if (auto self = weak.lock()) self->exportedMedia(item, errorCode);
    };
    if (auto picture = std::dynamic_pointer_cast<Picture>(item)) {
        auto image = picture->getOriginalImage();
        if (!image) image = picture->getImage();
        // The picture's own turn goes with its pixels, so a photo taken sideways lands upright.
        library_->writeImageToSavedPhotosAlbum(image, image ? image->orientation() : gfx::Image::Orientation::Up, done);
    } else if (auto video = std::dynamic_pointer_cast<Video>(item)) {
        library_->writeVideoAtPathToSavedPhotosAlbum(video->fullVideoFileName().value_or(""), done);
    }
}

void AlbumSender::exportedMedia(const std::shared_ptr<MediaFile>& item, int errorCode) {
    ++doneCount_;
    if (errorCode != 0) ++failedCount_;
    if (delegate_) delegate_->albumSenderExportedMedia(*this, item);
    updateStatus();
    processNextInQueue();
}

void AlbumSender::finishedMediaExport() {
    if (delegate_) delegate_->albumSenderFinishedExport(*this);
}
