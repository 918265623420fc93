#pragma once
// A vault for one test: a fresh sandbox with an account's library and cache stores, the account's
// file system as the current one, a fresh thumbnail job queue (its worker optionally held back),
// an empty image cache and pasteboard; plus pictures made with ImageMagick's convert.

#include "Classes/Model/QNFileSystem.h"
#include "Classes/Model/QNImageProcessor.h"
#include "External/libraries/FileManagement/FileStore.h"

#include "support/ScopedSandbox.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>
#include <string>

namespace fnd {
class DispatchQueue;
}

namespace testsupport {

// A serial queue whose work waits until release(): the job queue's worker, kept from running
// while a test looks at the order of the jobs.
class HeldQueue {
public:
    HeldQueue();
    ~HeldQueue();
    const std::shared_ptr<fnd::DispatchQueue>& queue() const { return queue_; }
    void release();

private:
    std::shared_ptr<fnd::DispatchQueue> queue_;
    std::mutex lock_;
    std::condition_variable released_;
    bool open_ = false;
};

// Ends the pictures a test set going, before its folders go: the slide show's loader and the
// thumbnail job queue are stopped as the application's end stops them (what is under way finishes,
// nothing more starts, what is queued is dropped or stays queued), then the loads and pictures
// handed to the background queue and the media queue finish. A queue one of those made meanwhile
// is stopped in turn.
void stopPictureWork();
// Adds a loader that stopPictureWork stops first (the screens' programs add the viewer's).
void addPictureWorkStop(void (*stop)());
// Ends all the work a test may have set going, through the stops the application's end uses:
// the pictures (stopPictureWork), the download queue, and the sync engine with its uploads, each
// joined however long it takes; the queue and the engine are let go, so the next test makes its own.
void stopQueuedWork();

class VaultFixture : public ::testing::Test {
protected:
    VaultFixture();
    ~VaultFixture() override;

    // A new job queue reading the saved queue afresh, as after a restart (held back when asked;
    // `workers` above 0 sets its number of workers).
    void restartProcessor(bool holdWorker = false, int workers = 0);
    // Turns the main loop until the job queue has read its saved jobs.
    void waitForQueueLoaded() const;
    // Turns the main loop until the queue is empty and its worker has stopped: as long as that
    // takes (ctest's time-out ends a queue that never empties).
    bool waitForQueueIdle() const;

    // A picture made by `convert` in the scratch folder (outside the stores); empty on failure.
    std::string makePicture(const std::string& name, int width, int height,
                            const std::string& options = "") const;
    // A file with these bytes in the scratch folder.
    std::string makeFile(const std::string& name, const std::string& bytes) const;
    // The pixel size `identify` reads, as "WxH".
    static std::string identify(const std::string& path);
    // `plistutil`'s XML of a property-list file.
    static std::string plistXML(const std::string& path);

    std::string scratch(const std::string& name) const;
    std::string libraryPath(const std::string& relative) const { return library->fsPath() + "/" + relative; }
    std::string cachePath(const std::string& relative) const { return cache->fsPath() + "/" + relative; }

    ScopedSandbox sandbox;
    std::shared_ptr<FileStore> library;
    std::shared_ptr<FileStore> cache;
    std::shared_ptr<QNFileSystem> fileSystem;
    std::unique_ptr<HeldQueue> held;
};

} // namespace testsupport
