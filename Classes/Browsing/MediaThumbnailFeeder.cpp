#include "Classes/Browsing/MediaThumbnailFeeder.h"

#include "Classes/Browsing/MediaContentViewController.h"
#include "Classes/Model/Folder.h"
#include "Classes/Model/MediaFile.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/ScrollView.h"

#include <unordered_set>

MediaThumbnailFeeder::MediaThumbnailFeeder(Source source) : source_(std::move(source)) {}

MediaThumbnailFeeder::~MediaThumbnailFeeder() {
    if (timer_) timer_->invalidate();
}

std::shared_ptr<fnd::DispatchQueue> MediaThumbnailFeeder::diskImageLoadQueue() {
    static auto* queue = new std::shared_ptr<fnd::DispatchQueue>(
        fnd::DispatchQueue::serial(kDiskImageLoadQueueLabel, fnd::DispatchQueue::Priority::Background));
    return *queue;
}

void MediaThumbnailFeeder::start() {
    if (timer_) timer_->invalidate();
    // Main-loop timers fire while a finger drags the content, so the check keeps up with a scroll.
    // The oldest phones keep their processor for the drag itself and check once it ends.
    const bool checkWhileTracking = !DeviceType::isiPhone4() && !DeviceType::is3GS();
    timer_ = fnd::Timer::scheduled(kThumbnailCheckInterval, true,
                                   [weak = weak_from_this(), checkWhileTracking](fnd::Timer&) {
                                       auto self = weak.lock();
                                       if (!self) return;
                                       if (!checkWhileTracking) {
                                           auto content = self->source_.content();
                                           auto scroll = content ? content->contentScrollView() : nullptr;
                                           if (scroll && scroll->isTracking()) return;
                                       }
                                       self->check();
                                   });
}

void MediaThumbnailFeeder::stop() {
    if (timer_) timer_->invalidate();
    timer_.reset();
}

bool MediaThumbnailFeeder::loadsInBackground() const { return hasScrolled_ || source_.scrolling(); }

void MediaThumbnailFeeder::check() {
    if (source_.loading()) return;
    auto content = source_.content();
    const auto range = content ? content->visibleRange() : fnd::Range{};
    if (range.length == 0) return;
    drawing_ = content->thumbnailDrawing();
    const std::size_t ahead = 2 * range.length;
    const std::size_t end = range.end();
    if (source_.scrolling()) hasScrolled_ = true;
    // Only the stretch examined is taken out of the list: a folder of thousands of items costs a
    // check no more than a small one.
    const auto items = source_.items(range.location, end + ahead);
    // The first item below the visible ones (index end) is treated as visible.
    for (std::size_t i = range.location; i - range.location < items.size(); ++i) {
        const auto& item = items[i - range.location];
        if (!item) continue;
        if (auto folder = std::dynamic_pointer_cast<Folder>(item); folder && folder->subItemCount() == 0) continue;
        const auto status = item->thumbStatus();
        if (status == File::ThumbStatusInMemory) continue;
        if (status != File::ThumbStatusNone && i <= end) continue;
        fetch(item, i > end, false);
    }
}

void MediaThumbnailFeeder::fetch(const std::shared_ptr<File>& file, bool lookAhead, bool inCell) {
    if (!file || file->thumbStatus() != File::ThumbStatusNone) return;
    if (lookAhead && source_.importing()) return;
    if (lookAhead || loadsInBackground()) {
        loadInBackground(file, lookAhead);
        return;
    }
    // Before the first scroll the visible thumbnails load at once, so a new screen shows them
    // without flicker.
    file->setThumbnailTopPriority(true);
    // Only the vault's pictures and films are gathered: their loads are the ones the image queue
    // already makes on other threads. Folders and server items load here as before.
    if (inCell && gathering_ && MediaFile::isPictureOrFilm(*file)) {
        gathered_.push_back(file);
        return;
    }
    file->getThumbnailImage();
    if (!inCell) redraw(file);
}

MediaThumbnailFeeder::FileList
MediaThumbnailFeeder::loadGathered(const std::optional<ui::ImageDrawing>& drawing) {
    gathering_ = false;
    FileList files;
    files.swap(gathered_);
    // A cell filled twice asked twice: each item loads once.
    std::unordered_set<const File*> seen;
    std::erase_if(files, [&](const std::shared_ptr<File>& file) { return !seen.insert(file.get()).second; });
    std::vector<char> loaded(files.size(), 0);
    fnd::DispatchQueue::apply(files.size(), fnd::DispatchQueue::Priority::High, [&](std::size_t i) {
        const auto& file = files[i];
        const auto thumbnail = file->getThumbnailImage();
        loaded[i] = thumbnail != nullptr;
        if (thumbnail && drawing && !file->isDirectory()) drawing->prepare(*thumbnail);
    });
    // An item without a thumbnail yet (one is being made) keeps the stand-in its cell shows.
    std::size_t kept = 0;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (loaded[i]) files[kept++] = std::move(files[i]);
    files.resize(kept);
    return files;
}

void MediaThumbnailFeeder::redraw(const std::shared_ptr<File>& file) {
    if (auto content = source_.content()) content->updatedFile(file);
}

void MediaThumbnailFeeder::loadInBackground(const std::shared_ptr<File>& file, bool lookAhead) {
    if (loadsInFlight_ >= kMaxDiskImageLoads) return; // a later check takes the item up
    ++loadsInFlight_;
    file->setThumbnailTopPriority(!lookAhead);
    // Marked as loading now rather than when the queue gets to it: a check that runs while the
    // load still waits its turn must not queue the item a second time.
    file->setThumbStatus(File::ThumbStatusLoading);
    auto drawing = file->isDirectory() ? std::nullopt : drawing_;
    diskImageLoadQueue()->async([self = shared_from_this(), file, drawing]() mutable {
        file->setThumbStatus(File::ThumbStatusLoading);
        const auto thumbnail = file->getThumbnailImage();
        const bool loaded = thumbnail != nullptr;
        // Shrunk here to the size the cells draw it at, so its first drawing on the main thread
        // only lays it down.
        if (thumbnail && drawing) drawing->prepare(*thumbnail);
        // The queue goes on with the next load rather than waiting for the main thread: it reads
        // and decodes while the main thread draws. It runs ahead by at most the 15 loads a screen
        // may have in flight, as the count only drops on the main thread.
        self->loadFinished(file, loaded);
        // The last hold on the feeder belongs to the main thread, where its timer lives.
        fnd::DispatchQueue::main()->async([feeder = std::move(self)] {});
    });
}

void MediaThumbnailFeeder::loadFinished(std::shared_ptr<File> file, bool loaded) {
    bool first;
    {
        std::lock_guard lock(finishedLock_);
        first = finished_.empty();
        finished_.push_back({std::move(file), loaded});
    }
    // One call to the main thread takes every load that finishes before it runs; later ones ask
    // again.
    if (first) fnd::DispatchQueue::main()->async([self = shared_from_this()] { self->takeFinishedLoads(); });
}

void MediaThumbnailFeeder::takeFinishedLoads() {
    std::vector<FinishedLoad> finished;
    {
        std::lock_guard lock(finishedLock_);
        finished.swap(finished_);
    }
    for (const auto& load : finished) {
        --loadsInFlight_;
        if (load.loaded) {
            redraw(load.file);
            load.file->setThumbStatus(File::ThumbStatusInMemory);
        } else {
            load.file->setThumbStatus(File::ThumbStatusNone);
        }
    }
}
