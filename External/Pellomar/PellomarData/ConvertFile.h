#pragma once
// A job: a media item standing for a file the vault is waiting for, either a video the streaming
// server converts and the device then downloads, or a file downloaded into a vault folder. It
// carries the job's state, progress and download figures and shows them as the status lines of
// the lists of pending work. The download queue runs the transfers and copies their progress here.
//
// Answers fixed for every job: not a directory, a video, no cached picture.
//
// Keyed archive: the base item's keys, then "downloadURL", "elapsedSeconds" (single precision),
// "status", "clientIdentifier", "totalDownloadBytes", "downloadedBytes" (64-bit numbers).
// downloadStatus is not archived.
//
// Threads: made and used on the main thread, where the queue's callbacks arrive.

#include "External/libraries/MediaItems/File.h"

#include <cstdint>
#include <optional>
#include <string>

class ConvertFile : public File {
    FND_OBJECT()
public:
    enum Status : std::int32_t {
        StatusWaiting = 0,
        StatusConverting = 1,
        StatusReady = 2,       // converted, not yet downloaded
        StatusDownloading = 3, // downloading or queued for download
        StatusDownloaded = 4,
    };

    ConvertFile();
    explicit ConvertFile(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // --- Texts and icons for the lists ------------------------------------------------------------

    // While a phase runs (percentDone strictly between 0 and 1): "<received> of <total>, <time
    // remaining>", or the time line alone while the total is unknown; the item's date otherwise.
    std::optional<std::string> formattedDate() const override;
    std::optional<std::string> progressStatus() const { return formattedDate(); }
    // The localised text of the status; "??" for a status that has none.
    std::optional<std::string> timeString() const override;
    std::optional<std::string> convertStatus() const { return timeString(); }
    // Grey, orange or green while waiting, converting or ready; none after that.
    gfx::Image::Ptr watchedImage() const override;
    // A job has no cached picture to fetch.
    void fetchCacheImageForSize(fnd::Size size, bool suppressNotification, int type) override;

    // The path part of downloadURL; empty when there is none.
    std::string downloadPath() const;
    // Deletes the local file. A local path kept relative to the caches folder is refused when it
    // would lead out of it.
    bool remove() override;

    // --- Properties --------------------------------------------------------------------------------

    std::int32_t status() const { return status_; }
    void setStatus(std::int32_t status) { status_ = status; }
    // Seconds since the running phase started.
    double elapsedSeconds() const { return elapsedSeconds_; }
    void setElapsedSeconds(double seconds) { elapsedSeconds_ = seconds; }
    const std::optional<std::string>& downloadURL() const { return downloadURL_; }
    void setDownloadURL(std::optional<std::string> url) { downloadURL_ = std::move(url); }
    // The client the streaming server converted the file for; set only on jobs from its
    // conversion list.
    const std::optional<std::string>& clientIdentifier() const { return clientIdentifier_; }
    void setClientIdentifier(std::optional<std::string> id) { clientIdentifier_ = std::move(id); }
    // 0 or less while the size is not known.
    std::int64_t totalDownloadBytes() const { return totalDownloadBytes_; }
    void setTotalDownloadBytes(std::int64_t bytes) { totalDownloadBytes_ = bytes; }
    std::int64_t downloadedBytes() const { return downloadedBytes_; }
    void setDownloadedBytes(std::int64_t bytes) { downloadedBytes_ = bytes; }
    // The transfer's state as the download queue reports it (Download::Status).
    std::int32_t downloadStatus() const { return downloadStatus_; }
    void setDownloadStatus(std::int32_t status) { downloadStatus_ = status; }

private:
    void fixAnswers();

    std::int32_t status_ = StatusWaiting;
    double elapsedSeconds_ = 0;
    std::optional<std::string> downloadURL_;
    std::optional<std::string> clientIdentifier_;
    std::int64_t totalDownloadBytes_ = 0;
    std::int64_t downloadedBytes_ = 0;
    std::int32_t downloadStatus_ = 0;
};
