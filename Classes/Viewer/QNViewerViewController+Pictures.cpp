// The viewer's pages: a cached full-size picture or the thumbnail at once, the full-size picture
// made on the viewer's queue and delivered on the main thread, pauses while the user scrolls or
// scrubs, refreshes from the model, and the download bar.

#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "Classes/Model/Picture.h"
#include "Classes/Model/QNConvertFile.h"
#include "Classes/Viewer/QNViewerViewController.h"
#include "External/Pellomar/PellomarData/DownloadManager.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Text.h"

#include <algorithm>

namespace {

constexpr const char* kUnpauseSelector = "unpauseLoadingFullPreviews";
constexpr double kDecompressAbove = 1024;

std::shared_ptr<Picture> animatedDownloadedPicture(const std::shared_ptr<File>& item) {
    auto picture = std::dynamic_pointer_cast<Picture>(item);
    return picture && picture->isAnimatedImage() && picture->isFullyDownloaded() ? picture : nullptr;
}

// The full-size picture of an item, made on the viewer's queue; the placeholder when none can be
// made, and none when there is no placeholder either.
gfx::Image::Ptr preparePicture(const std::shared_ptr<File>& item, const gfx::Image::Ptr& thumbnail,
                               const std::shared_ptr<fnd::DispatchQueue>& queue, bool& isPlaceholder) {
    gfx::Image::Ptr picture;
    if (item->isDirectory()) {
        picture = item->getThumbnailImage();
    } else if (auto media = std::dynamic_pointer_cast<MediaFile>(item)) {
        picture = media->getImageWithQueue(queue, false);
        if (!picture) picture = thumbnail;
    } else if (std::dynamic_pointer_cast<QNConvertFile>(item)) {
        picture = item->getImage();
    } else if (!item->localPath()) {
        item->setVideoSize({768, 432});
        picture = item->fullFrameFromServer();
    }
    isPlaceholder = false;
    if (!picture) {
        picture = MediaFile::processingLargeImage();
        isPlaceholder = picture != nullptr;
    }
    return picture;
}

} // namespace

gfx::Image::Ptr QNViewerViewController::slideShowImageForIndex(int index) {
    auto item = fileAtIndexSafe(index);
    if (!item) return nullptr;
    const std::string path = item->absolutePath();
    if (!path.empty())
        if (auto cached = imageCache_->objectForKey(path)) return cached;
    auto answer = item->getThumbnailImage();
    if (!pauseLoadingFullPreview_) queuePreparation(index, item, answer);
    return answer;
}

void QNViewerViewController::queuePreparation(int index, const std::shared_ptr<File>& item, gfx::Image::Ptr fallback) {
    ++preparationsQueued_;
    std::weak_ptr<QNViewerViewController> weak = weakSelf<QNViewerViewController>();
    auto queue = backgroundQueue_;
    // The queue shares the cache, never the viewer: the viewer is released on the main thread only.
    auto cache = imageCache_;
    backgroundQueue_->async([weak, index, item = item, fallback, queue, cache]() mutable {
        // Items are let go of on the main thread, where the model expects its last holders.
        auto letGo = [&item] { fnd::DispatchQueue::main()->async([last = std::move(item)] {}); };
        if (weak.expired() || animatedDownloadedPicture(item)) return letGo(); // animated ones have their own path
        bool placeholder = false;
        auto picture = preparePicture(item, fallback, queue, placeholder);
        if (!picture) return letGo();
        const gfx::Size size = picture->size();
        if (size.width > kDecompressAbove || size.height > kDecompressAbove)
            if (auto flat = decompressImage(*picture)) picture = flat;
        const std::string path = item->absolutePath();
        if (!path.empty() && !placeholder)
            cache->setObject(path, picture, std::size_t(size.width * size.height));
        fnd::DispatchQueue::main()->async([weak, index, item = std::move(item), picture] {
            if (auto self = weak.lock()) self->deliverPicture(index, item, picture);
        });
    });
}

void QNViewerViewController::deliverPicture(int index, const std::shared_ptr<File>& item, gfx::Image::Ptr picture) {
    updateLoadingProgress();
    // The page may hold another item by now (a delete moved the rest up): leave it alone.
    if (fileAtIndexSafe(index) != item) return;
    if (auto show = slideShowView()) show->setImage(std::move(picture), index);
}

void QNViewerViewController::updateAnimatedImageForIndex(int index) {
    auto item = fileAtIndexSafe(index);
    auto picture = animatedDownloadedPicture(item);
    if (!picture) return;
    std::weak_ptr<QNViewerViewController> weak = weakSelf<QNViewerViewController>();
    backgroundQueue_->async([weak, index, item, picture]() mutable {
        auto animated = weak.expired() ? nullptr : picture->getAnimatedImage();
        picture.reset();
        fnd::DispatchQueue::main()->async([weak, index, item = std::move(item), animated] {
            auto self = weak.lock();
            if (!self || !animated || self->fileAtIndexSafe(index) != item) return;
            if (auto show = self->slideShowView()) show->setImage(animated, index);
        });
    });
}

void QNViewerViewController::slideShowFocusedPicture(int index) {
    ImageSlideShowViewController::slideShowFocusedPicture(index);
    updateLoadingProgress();
    if (!pauseLoadingFullPreview_) updateAnimatedImageForIndex(index);
}

// Pausing -----------------------------------------------------------------------------------------

void QNViewerViewController::pauseLoading() {
    pauseLoadingFullPreview_ = true;
    pausedLoadingFullPreviewOnIndex_ = currentIndex();
}

void QNViewerViewController::slideShowFinishedScrolling() {
    auto& loop = fnd::RunLoop::main();
    loop.cancelPreviousPerformRequests(this, kUnpauseSelector);
    std::weak_ptr<QNViewerViewController> weak = weakSelf<QNViewerViewController>();
    loop.performAfterDelay(kUnpauseAfterScrolling, this, kUnpauseSelector, {}, [weak] {
        if (auto self = weak.lock()) self->unpauseLoadingFullPreviews();
    });
}

void QNViewerViewController::unpauseLoadingFullPreviews() {
    if (!pauseLoadingFullPreview_) return;
    pauseLoadingFullPreview_ = false;
    const int current = currentIndex();
    if (current != pausedLoadingFullPreviewOnIndex_)
        if (auto show = slideShowView()) show->changeFocusedImageIdx(current, true);
}

// Refreshes ---------------------------------------------------------------------------------------

void QNViewerViewController::refreshMediaFile(const std::shared_ptr<File>& item) {
    if (!item) return;
    const std::string path = item->absolutePath();
    if (!path.empty()) imageCache_->removeObjectForKey(path);
    auto items = folder() ? folder()->subItems() : nullptr;
    if (!items) return;
    const auto found = std::find(items->begin(), items->end(), item);
    if (found == items->end()) return;
    const int index = int(found - items->begin());
    if (photoScrubber_) photoScrubber_->updateThumbnailforIndex(std::size_t(index));
    auto media = std::dynamic_pointer_cast<MediaFile>(item);
    const int current = currentIndex();
    if (media && index >= current - 1 && index <= current + 1)
        if (auto show = slideShowView()) show->setImage(media->getImage(), index);
}

void QNViewerViewController::imageProcessorDidProcessPreview(const std::shared_ptr<File>& item) {
    updateLoadingProgress();
    refreshMediaFile(item);
    updateButtonState();
    if (fileAtIndexSafe(currentIndex()) == item) {
        if (std::dynamic_pointer_cast<Picture>(item) && std::dynamic_pointer_cast<Picture>(item)->isAnimatedImage())
            updateAnimatedImageForIndex(currentIndex());
        updateTVImage();
    }
}

// Download progress -------------------------------------------------------------------------------

void QNViewerViewController::updateLoadingProgress() {
    auto media = std::dynamic_pointer_cast<MediaFile>(currentFile());
    if (!media || !loadingProgressBar_) return;
    auto& bar = *loadingProgressBar_;
    const std::string path = media->absolutePath();
    std::shared_ptr<Download> download;
    for (const auto& pending : DownloadManager::sharedInstance().pendingDownloads())
        if (pending && pending->targetFilePath() == path) {
            download = pending;
            break;
        }
    auto show = [&bar] {
        bar.setHidden(false);
        bar.setAlpha(1);
    };
    if (download && (download->status() == Download::Waiting || download->status() == Download::Downloading)) {
        const double done = download->percentDone();
        bar.setProgress(done, done <= 0, true, std::string("Downloading video"));
        show();
    } else if (media->syncStatus() == MediaFile::SyncStatusOnDemand &&
               [&] {
                   const auto ext = fnd::text::lowercaseString(fnd::text::pathExtension(media->relativePath()));
                   const auto& all = Picture::fileExtensions();
                   return std::find(all.begin(), all.end(), ext) != all.end();
               }()) {
        const double done = media->downloadProgress();
        bar.setProgress(done, done <= 0, true, std::nullopt);
        show();
    } else {
        bar.setHidden(true);
        bar.setProgress(0, false, false, std::nullopt);
    }
    layoutLoadingProgressBar();
}

void QNViewerViewController::layoutLoadingProgressBar() {
    if (!loadingProgressBar_ || !isViewLoaded()) return;
    // The bar lies over the bars' own host, which the photo modal may fill after the first
    // preparation.
    auto bars = toolbar();
    if (bars && !inFullScreenTransition_ && bars->superview() && loadingProgressBar_->superview() != bars->superview())
        bars->superview()->addSubview(loadingProgressBar_);
    const double height = loadingProgressBar_->titleLabelView()->text().empty() ? 4 : 16;
    const ui::Rect b = view()->bounds();
    loadingProgressBar_->setFrame({0, b.height() - height, b.width(), height});
    if (auto host = loadingProgressBar_->superview()) host->bringSubviewToFront(loadingProgressBar_);
}
