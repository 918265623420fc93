// Thumbnails of the items on screen: a check four times a second loads the missing ones of the
// visible items and of a stretch ahead of them, at once before the user scrolls, then on the
// shared background image queue with at most 15 loads per screen waiting or running. Finished
// background loads come back to the main thread in batches, which count them out and redraw
// their cells. A thumbnail loaded in the background is also shrunk there to the size the cells
// draw it at.

#include "Classes/Browsing/CollectionViewController.h"
#include "Classes/Browsing/FileListViewController.h"
#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Model/Folder.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ScrollView.h"

void MediaViewController::startThumbnailFetch() {
    if (thumbnailTimer_) thumbnailTimer_->invalidate();
    // Main-loop timers fire while a finger drags the content, so the check keeps up with a scroll.
    // The oldest phones keep their processor for the drag itself and check once it ends.
    const bool checkWhileTracking = !DeviceType::isiPhone4() && !DeviceType::is3GS();
    thumbnailTimer_ = fnd::Timer::scheduled(
        kThumbnailCheckInterval, true, [weak = weakSelf<MediaViewController>(), checkWhileTracking](fnd::Timer&) {
            auto self = weak.lock();
            if (!self) return;
            if (!checkWhileTracking) {
                auto content = self->selectedViewController();
                auto scroll = content ? content->contentScrollView() : nullptr;
                if (scroll && scroll->isTracking()) return;
            }
            self->checkThumbnails();
        });
}

void MediaViewController::stopThumbnailFetch() {
    if (thumbnailTimer_) thumbnailTimer_->invalidate();
    thumbnailTimer_.reset();
}

fnd::Range MediaViewController::visibleRange() {
    auto content = selectedViewController();
    return content ? content->visibleRange() : fnd::Range{};
}

bool MediaViewController::loadDiskImagesAsync() {
    return hasScrolled_ || (listViewController_ && listViewController_->isScrolling()) ||
           (collectionViewController_ && collectionViewController_->isScrolling());
}

void MediaViewController::checkThumbnails() {
    if (isLoading_) return;
    const auto range = visibleRange();
    if (range.length == 0) return;
    if (auto content = selectedViewController()) thumbnailDrawing_ = content->thumbnailDrawing();
    const std::size_t ahead = 2 * range.length;
    const std::size_t end = range.end();
    if ((listViewController_ && listViewController_->isScrolling()) ||
        (collectionViewController_ && collectionViewController_->isScrolling()))
        hasScrolled_ = true;
    // Only the stretch examined is taken out of the list: a folder of thousands of items costs a
    // check no more than a small one.
    const auto items = filesInRange(range.location, end + ahead);
    // The first item below the visible ones (index end) is treated as visible.
    for (std::size_t i = range.location; i - range.location < items.size(); ++i) {
        const auto& item = items[i - range.location];
        if (!item) continue;
        if (auto folder = std::dynamic_pointer_cast<Folder>(item); folder && folder->subItemCount() == 0) continue;
        const auto status = item->thumbStatus();
        if (status == File::ThumbStatusInMemory) continue;
        if (status != File::ThumbStatusNone && i <= end) continue;
        checkFetchCachedIcon(item, i > end, false);
    }
}

void MediaViewController::checkFetchCachedIcon(const std::shared_ptr<File>& file, bool lookAhead, bool inCell) {
    if (!file || file->thumbStatus() != File::ThumbStatusNone) return;
    if (lookAhead && isImporting_) return;
    if (lookAhead || loadDiskImagesAsync()) {
        loadThumbnailInBackground(file, lookAhead);
        return;
    }
    // Before the first scroll the visible thumbnails load at once, so a new screen shows them
    // without flicker.
    file->setThumbnailTopPriority(true);
    file->getThumbnailImage();
    if (!inCell) doCellUpdate(file);
}

void MediaViewController::loadThumbnailInBackground(const std::shared_ptr<File>& file, bool lookAhead) {
    if (diskImageQueueCount_ >= kMaxDiskImageLoads) return; // a later check takes the item up
    ++diskImageQueueCount_;
    file->setThumbnailTopPriority(!lookAhead);
    // Marked as loading now rather than when the queue gets to it: a check that runs while the
    // load still waits its turn must not queue the item a second time.
    file->setThumbStatus(File::ThumbStatusLoading);
    auto drawing = file->isDirectory() ? std::nullopt : thumbnailDrawing_;
    diskImageLoadQueue()->async([self = sharedSelf<MediaViewController>(), file, drawing]() mutable {
        file->setThumbStatus(File::ThumbStatusLoading);
        const auto thumbnail = file->getThumbnailImage();
        const bool loaded = thumbnail != nullptr;
        // Shrunk here to the size the cells draw it at, so its first drawing on the main thread
        // only lays it down.
        if (thumbnail && drawing) drawing->prepare(*thumbnail);
        // The queue goes on with the next load rather than waiting for the main thread: it reads
        // and decodes while the main thread draws. It runs ahead by at most the 15 loads a screen
        // may have in flight, as the count only drops on the main thread.
        if (self) {
            self->thumbnailLoadFinished(file, loaded);
            // The screen may have been let go meanwhile: the last hold on it, and the end of its
            // views, belong to the main thread.
            fnd::DispatchQueue::main()->async([screen = std::move(self)] {});
        } else {
            fnd::DispatchQueue::main()->async(
                [file, loaded] { file->setThumbStatus(loaded ? File::ThumbStatusInMemory : File::ThumbStatusNone); });
        }
    });
}

void MediaViewController::thumbnailLoadFinished(std::shared_ptr<File> file, bool loaded) {
    bool first;
    {
        std::lock_guard lock(finishedThumbnailLoadsLock_);
        first = finishedThumbnailLoads_.empty();
        finishedThumbnailLoads_.push_back({std::move(file), loaded});
    }
    // One call to the main thread takes every load that finishes before it runs; later ones ask
    // again.
    if (first)
        fnd::DispatchQueue::main()->async(
            [self = sharedSelf<MediaViewController>()] { self->takeFinishedThumbnailLoads(); });
}

void MediaViewController::takeFinishedThumbnailLoads() {
    std::vector<FinishedThumbnailLoad> finished;
    {
        std::lock_guard lock(finishedThumbnailLoadsLock_);
        finished.swap(finishedThumbnailLoads_);
    }
    for (const auto& load : finished) {
        --diskImageQueueCount_;
        if (load.loaded) {
            doCellUpdate(load.file);
            load.file->setThumbStatus(File::ThumbStatusInMemory);
        } else {
            load.file->setThumbStatus(File::ThumbStatusNone);
        }
    }
}

void MediaViewController::doCellUpdate(const std::shared_ptr<File>& file) {
    if (auto content = selectedViewController()) content->updatedFile(file);
}

ui::View::Ptr MediaViewController::cellForFile(const std::shared_ptr<File>& file) {
    auto content = selectedViewController();
    return content ? content->cellForFile(file) : nullptr;
}
