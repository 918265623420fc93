#include "External/Pellomar/PellomarData/TBRemoteImageProcessor.h"

#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/PellomarFileServerSide.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/MediaItems/File.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/NotificationCenter.h"

#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>
#include <atomic>

// This client's items find it from before main (FileServerSide.h).
[[maybe_unused]] static const bool thumbnailQueueInstallsFileSide = PellomarFileServerSide::install();

TBRemoteImageProcessor& TBRemoteImageProcessor::defaultProcessor() {
    static TBRemoteImageProcessor* processor = new TBRemoteImageProcessor;
    return *processor;
}

void TBRemoteImageProcessor::resetForTesting() {
    TBRemoteImageProcessor& processor = defaultProcessor();
    processor.clearQueue();
    // A running worker may be waiting for the main thread to take its notice: keep the main loop
    // turning until it has finished.
    fnd::RunLoop::main().runUntil([&] {
        std::lock_guard guard(processor.lock_);
        return !processor.isRunning_;
    });
    std::lock_guard guard(processor.lock_);
    processor.shouldStopRunning_ = false;
}

void TBRemoteImageProcessor::addFile(const std::shared_ptr<File>& file, fnd::Size iconSize) {
    if (!file) return;
    std::lock_guard guard(lock_);
    if (processingQueue_.size() >= kMaxQueued) return;
    if (currentProcessInfo_ && currentProcessInfo_->file() == file &&
        currentProcessInfo_->iconSize() == iconSize)
        return;
    bool waiting = std::any_of(processingQueue_.begin(), processingQueue_.end(), [&](const auto& info) {
        return info->file() == file && info->iconSize() == iconSize;
    });
    if (!waiting) processingQueue_.push_front(std::make_shared<TBRemoteImageProcessingInfo>(file, iconSize));
    checkIsRunning();
}

void TBRemoteImageProcessor::clearQueue() {
    std::lock_guard guard(lock_);
    processingQueue_.clear();
}

std::size_t TBRemoteImageProcessor::queueCount() const {
    std::lock_guard guard(lock_);
    return processingQueue_.size();
}

bool TBRemoteImageProcessor::isRunning() const {
    std::lock_guard guard(lock_);
    return isRunning_;
}

float TBRemoteImageProcessor::thumbnailTimeForFile(const File& file) {
    return file.isDirectory() ? 60.0f : 12.0f;
}

float TBRemoteImageProcessor::thumbnailTimePercentageForFile(const File& file) {
    if (DeviceType::isiPadUI()) return 0.5f;
    return file.isDirectory() ? 0.5f : 0.0f;
}

void TBRemoteImageProcessor::checkIsRunning() {
    if (isRunning_ || processingQueue_.empty()) return;
    isRunning_ = true;
    fnd::DispatchQueue::global()->async([this] {
        // Background time is asked for and given back on the main thread, which owns the
        // application object; when it runs out the worker ends after its current request.
        auto task = std::make_shared<std::atomic<ui::BackgroundTaskIdentifier>>(ui::BackgroundTaskInvalid);
        fnd::performOnMainThread([this, task] {
            *task = ui::Application::sharedApplication().beginBackgroundTaskWithExpirationHandler([this, task] {
                {
                    // A worker that already ended must not stop the next one before it starts.
                    std::lock_guard guard(lock_);
                    if (isRunning_) shouldStopRunning_ = true;
                }
                ui::Application::sharedApplication().endBackgroundTask(task->exchange(ui::BackgroundTaskInvalid));
            });
        });
        performProcessing();
        {
            std::lock_guard guard(lock_);
            isRunning_ = false;
        }
        fnd::performOnMainThread([task] {
            const auto id = task->exchange(ui::BackgroundTaskInvalid);
            if (id != ui::BackgroundTaskInvalid) ui::Application::sharedApplication().endBackgroundTask(id);
        });
    });
}

void TBRemoteImageProcessor::performProcessing() {
    std::unique_lock guard(lock_);
    while (!shouldStopRunning_) {
        if (processingQueue_.empty()) break;
        currentProcessInfo_ = processingQueue_.front();
        processingQueue_.pop_front();
        auto info = currentProcessInfo_;
        guard.unlock();
        processInfo(*info);
        guard.lock();
        currentProcessInfo_.reset();
    }
    shouldStopRunning_ = false;
}

void TBRemoteImageProcessor::processInfo(TBRemoteImageProcessingInfo& info) {
    File& file = *info.file();
    const float time = thumbnailTimeForFile(file);
    const fnd::Size size = info.iconSize();
    ServerInterface::Thumbnail thumbnail;
    if (file.canGenerateThumbnail()) {
        thumbnail.image = file.generateThumbnailForTime(time, size);
    } else if (auto server = InterfaceEngine::sharedInstance().currentInterface()) {
        thumbnail = server->fetchThumbnailForFile(file, int(size.width), int(size.height), time,
                                                  thumbnailTimePercentageForFile(file));
    }
    info.setRawThumbnail(std::move(thumbnail.image));
    fnd::DispatchQueue::main()->sync([&] {
        // The screens read the item's figures on the main thread: they are written there too.
        if (thumbnail.applyMetadata) thumbnail.applyMetadata(file);
        fnd::NotificationCenter::defaultCenter().post(kTBRemoteImageProcessorDidProcessFileNotification,
                                                      &info);
    });
}
