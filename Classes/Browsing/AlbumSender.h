#pragma once
// Writes vault photos and videos back to the device's saved-photos album, one after another, with
// the progress in the shared heads-up message. Its view is a dimming overlay the caller places
// over the screen while the export runs. Items that are neither pictures nor videos are left out
// before the count is made; writes the album refuses are counted as failures and named in the
// last message.
//
// Main thread only; one sender serves one export.

#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UIKit/ViewController.h"

#include <deque>
#include <memory>
#include <vector>

class AlbumSender;
class MediaFile;

class AlbumSenderDelegate {
public:
    virtual ~AlbumSenderDelegate() = default;
    virtual void albumSenderExportedMedia(AlbumSender& sender, const std::shared_ptr<MediaFile>& item) = 0;
    virtual void albumSenderFinishedExport(AlbumSender& sender) = 0;
};

class AlbumSender : public ui::ViewController {
    FND_OBJECT()
public:
    AlbumSender() = default;

    static bool isSupported() { return true; }

    const std::deque<std::shared_ptr<MediaFile>>& mediaQueue() const { return mediaQueue_; }
    void setMediaQueue(std::deque<std::shared_ptr<MediaFile>> queue) { mediaQueue_ = std::move(queue); }
    std::shared_ptr<AlbumSenderDelegate> delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<AlbumSenderDelegate> delegate) { delegate_ = std::move(delegate); }
    int totalCount() const { return totalCount_; }
    int doneCount() const { return doneCount_; }
    int failedCount() const { return failedCount_; }
    // The library written to; the sandbox's unless set first.
    void setLibrary(std::shared_ptr<svc::PhotoLibrary> library) { library_ = std::move(library); }

    // Starts the export; returns at once.
    void sendMediaToAlbum(const std::vector<std::shared_ptr<MediaFile>>& items);

protected:
    void loadView() override;

private:
    void updateStatus();
    void processNextInQueue();
    void exportedMedia(const std::shared_ptr<MediaFile>& item, int errorCode);
    void finishedMediaExport();

    std::deque<std::shared_ptr<MediaFile>> mediaQueue_;
    std::shared_ptr<AlbumSenderDelegate> delegate_;
    std::shared_ptr<svc::PhotoLibrary> library_;
    int totalCount_ = 0;
    int doneCount_ = 0;
    int failedCount_ = 0;
};
