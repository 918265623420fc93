#pragma once
// The process-wide queue of thumbnail requests for streaming-server items: at most five wait,
// newest first, worked through one at a time on a background worker. A file on the device makes
// its own frame; any other item asks the connected server. Each result is announced on the main
// thread (the worker waits for the delivery) with the request as object, also when no image came,
// and the item that asked picks it up. The worker runs under a platform background task; when
// background time runs out it ends after the request in hand, and the next addFile starts it again.
//
// Thread-safe: items queue themselves from the main thread and from loading queues.

#include "External/libraries/MediaItems/TBRemoteImageProcessingInfo.h"
#include "Platform/Foundation/Geometry.h"

#include <cstddef>
#include <deque>
#include <memory>
#include <mutex>

class File;

class TBRemoteImageProcessor {
public:
    static constexpr std::size_t kMaxQueued = 5;

    static TBRemoteImageProcessor& defaultProcessor();

    // Queues a request at the front, unless five wait, the item is being processed at this size, or
    // an equal request already waits (it keeps its place); starts the worker when idle.
    void addFile(const std::shared_ptr<File>& file, fnd::Size iconSize);
    void clearQueue();
    std::size_t queueCount() const;
    // The worker runs.
    bool isRunning() const;

    // The time into the video and the fraction of its length the thumbnail is taken at.
    static float thumbnailTimeForFile(const File& file);
    static float thumbnailTimePercentageForFile(const File& file);

    // An empty queue; waits for a running worker to finish first.
    static void resetForTesting();

    TBRemoteImageProcessor(const TBRemoteImageProcessor&) = delete;
    TBRemoteImageProcessor& operator=(const TBRemoteImageProcessor&) = delete;

private:
    TBRemoteImageProcessor() = default;
    // Starts the worker when it is idle and requests wait. Under lock_.
    void checkIsRunning();
    void performProcessing();
    void processInfo(TBRemoteImageProcessingInfo& info);

    mutable std::mutex lock_; // guards everything below
    std::deque<std::shared_ptr<TBRemoteImageProcessingInfo>> processingQueue_;
    std::shared_ptr<TBRemoteImageProcessingInfo> currentProcessInfo_;
    bool isRunning_ = false;
    bool shouldStopRunning_ = false;
};
