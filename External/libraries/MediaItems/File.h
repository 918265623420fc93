#pragma once
// The base media record: every item a screen lists is a File or one of its descendants (the vault's
// photos, videos, video links and folders, the conversion and download jobs, the records of files on
// a streaming server or in the file-sharing folder). It carries the names, paths, dates, sizes,
// playback figures and track lists of an item, its thumbnail state and the children of a directory,
// and answers the sort comparators of the browsing screens.
//
// The image side lives in File+Frames.cpp: frames taken out of a video at given times (one at a
// time, or in bulk with cancelling), durations, thumbnails of streaming-server items through the
// remote thumbnail queue, the icon and subtitle caches on disk and decorated icons.
//
// Threads: items are made and read on the main thread and on background queues. The child list is
// read and replaced as one value and walked as a snapshot; the image, the thumbnail state, the
// duration and the bulk-generation state are safe to use from any thread (a bulk generation and
// remote thumbnails write them from their own threads). Other fields expect one writer at a time.

#include "External/libraries/MediaItems/FileStreamInfo.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Geometry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"
#include "Platform/Graphics/Image.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class FFMoviePreview;
class SQLiteResultSet;
class Subtitle;
class TBRemoteImageProcessingInfo;
namespace av {
class AssetImageGenerator;
}
namespace fnd {
class DispatchQueue;
}

// Posted with the item as object when its thumbnail or icon is ready to be shown again.
inline constexpr const char* kRefreshFile = "kRefreshFile";

class File : public fnd::Object, public fnd::Coding {
    FND_OBJECT()
public:
    using FileList = std::vector<std::shared_ptr<File>>;
    // Thumbnail states.
    enum ThumbStatus : std::int32_t {
        ThumbStatusNone = 0,
        ThumbStatusLoading = 1, // set by the browsing screens
        ThumbStatusInMemory = 2,
        ThumbStatusFailed = 3, // no frame could be taken, no server thumbnail
    };
    // The icon type every icon cache name is made with.
    static constexpr int kIconType = 3;

    File();
    // The columns of the streaming cache database's "file" table in a result set, looked up by
    // name once for all its rows.
    struct Columns {
        explicit Columns(const SQLiteResultSet& rows);
        int title, path, id, watched, duration, lastPosition, date, type, localPath, bytes, width, height;
    };
    // A row of the "file" table as read, before any File is made of it.
    struct Row {
        Row() = default;
        Row(const SQLiteResultSet& rows, const Columns& columns);
        std::optional<std::string> title, path, localPath;
        std::int32_t identifier = 0, watched = 0, type = 0, width = 0, height = 0;
        double duration = 0, lastPosition = 0, date = 0; // seconds; the date since 1970
        std::int64_t bytes = 0;
    };
    explicit File(SQLiteResultSet& row);
    explicit File(Row row);
    explicit File(fnd::Coder& coder);
    ~File() override;
    void encodeWithCoder(fnd::Coder& coder) const override;

    // --- Class-wide ---------------------------------------------------------------------------------

    // The icon size the application frame sets from its theme (79 × 79 until then).
    static void setIconSize(fnd::Size size);
    static fnd::Size classIconSize();
    static const std::vector<std::string>& fileExtensions();
    static const std::vector<std::string>& directlyDownloadableFileExtensions();
    // The formats the platform does not play; their frames come from the FFmpeg extractor.
    static const std::vector<std::string>& nonNativeFileExtensions();
    static const std::vector<std::string>& nativeFileExtensions();
    // Prints the number of live items ("File Alloc Count %i"); true.
    static bool showAllocCount();
    static int allocCount();

    // --- Plain properties -----------------------------------------------------------------------------

    // Set from a server's reply on its worker's thread while screens read it: under the member lock.
    fnd::Size videoSize() const;
    void setVideoSize(fnd::Size size);
    const std::optional<std::string>& dateString() const { return dateString_; }
    void setDateString(std::optional<std::string> text) { dateString_ = std::move(text); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> name);
    const std::optional<std::string>& parentRelativePath() const { return parentRelativePath_; }
    // Virtual: a folder carries a new parent path down to its loaded children.
    virtual void setParentRelativePath(std::optional<std::string> path) { parentRelativePath_ = std::move(path); }
    const std::optional<std::string>& uniqueID() const { return rareOrNone().uniqueID; }
    void setUniqueID(std::optional<std::string> id) { rare().uniqueID = std::move(id); }
    bool isDirectory() const { return isDirectory_; }
    // Also marks the item as a video exactly when it is not a directory.
    void setIsDirectory(bool directory);
    const std::optional<std::string>& filename() const { return filenameIsName_ ? name_ : filename_; }
    void setFilename(std::optional<std::string> name) {
        filename_ = std::move(name);
        filenameIsName_ = false;
    }
    // The file name becomes the name as it is now (a later setName leaves it so), without the
    // text being held twice: every item of a server listing is named by its file name.
    void setFilenameToName() {
        filename_.reset();
        filenameIsName_ = true;
    }
    const std::optional<std::string>& localPath() const { return rareOrNone().localPath; }
    void setLocalPath(std::optional<std::string> path) { rare().localPath = std::move(path); }
    const std::optional<fnd::URL>& remoteURL() const { return rareOrNone().remoteURL; }
    void setRemoteURL(std::optional<fnd::URL> url) { rare().remoteURL = std::move(url); }
    gfx::Image::Ptr image() const;
    void setImage(gfx::Image::Ptr image);
    double duration() const { return duration_; }
    void setDuration(double seconds) { duration_ = seconds; }
    std::int32_t watched() const { return watched_; }
    void setWatched(std::int32_t watched) { watched_ = watched; }
    std::int32_t watchedState() const { return watched_; }
    void setWatchedState(std::int32_t watched) { watched_ = watched; }
    double lastPosition() const { return lastPosition_; }
    void setLastPosition(double seconds) { lastPosition_ = seconds; }
    bool populated() const { return populated_; }
    void setPopulated(bool populated) { populated_ = populated; }
    std::int32_t identifier() const { return identifier_; }
    void setIdentifier(std::int32_t identifier) { identifier_ = identifier; }
    float percentDone() const { return percentDone_; }
    void setPercentDone(float percent) { percentDone_ = percent; }
    // Record kind of the streaming cache; 1 marks a file on the device.
    std::int32_t type() const { return type_; }
    void setType(std::int32_t type) { type_ = type; }
    // 1: localPath is absolute; otherwise it is relative to the cache directory.
    std::int32_t localType() const { return localType_; }
    void setLocalType(std::int32_t type) { localType_ = type; }
    std::uint64_t totalBytes() const { return totalBytes_; }
    void setTotalBytes(std::uint64_t bytes) { totalBytes_ = bytes; }
    // The child list of a directory, or null; replaced and read as one value.
    std::shared_ptr<FileList> subItems() const;
    void setSubItems(std::shared_ptr<FileList> items);
    std::int32_t playState() const { return playState_; }
    void setPlayState(std::int32_t state) { playState_ = state; }
    std::int32_t tagged() const { return tagged_; }
    void setTagged(std::int32_t tagged) { tagged_ = tagged; }
    bool isVideo() const { return isVideo_; }
    void setIsVideo(bool video) { isVideo_ = video; }
    bool playWithoutConversion() const { return playWithoutConversion_; }
    void setPlayWithoutConversion(bool play) { playWithoutConversion_ = play; }
    bool canDelete() const { return canDelete_; }
    void setCanDelete(bool can) { canDelete_ = can; }
    virtual std::uint64_t fileSize() const { return fileSize_; }
    void setFileSize(std::uint64_t bytes) { fileSize_ = bytes; }
    // The track lists come with a server's picture of the item, on its worker's thread, while
    // screens and requests read them: each is copied out and replaced under the member lock.
    using StreamList = std::optional<std::vector<FileStreamInfo>>;
    StreamList videoStreams() const;
    void setVideoStreams(StreamList streams);
    StreamList audioStreams() const;
    void setAudioStreams(StreamList streams);
    StreamList subtitleStreams() const;
    void setSubtitleStreams(StreamList streams);
    // The chosen video track (selectedPellomarIndex), audio track and subtitle track.
    std::int32_t selectedVideoStreamIndex() const { return rareOrNone().selectedVideoStreamIndex; }
    void setSelectedVideoStreamIndex(std::int32_t index) { rare().selectedVideoStreamIndex = index; }
    std::int32_t selectedAudioStreamIndex() const { return rareOrNone().selectedAudioStreamIndex; }
    void setSelectedAudioStreamIndex(std::int32_t index) { rare().selectedAudioStreamIndex = index; }
    std::int32_t selectedSubtitleStreamIndex() const { return rareOrNone().selectedSubtitleStreamIndex; }
    void setSelectedSubtitleStreamIndex(std::int32_t index) { rare().selectedSubtitleStreamIndex = index; }
    const std::shared_ptr<Subtitle>& subtitle() const { return rareOrNone().subtitle; }
    void setSubtitle(std::shared_ptr<Subtitle> subtitle) { rare().subtitle = std::move(subtitle); }
    bool thumbnailTopPriority() const { return thumbnailTopPriority_; }
    void setThumbnailTopPriority(bool top) { thumbnailTopPriority_ = top; }
    bool hasAccurateSubItemCount() const { return hasAccurateSubItemCount_; }
    // The results of the last icon and subtitle cache tests.
    bool hasCachedIcon() const;
    bool hasCachedSubtitle() const;

    // --- Names, paths and texts -----------------------------------------------------------------------

    // The name without its extension, every "." shown as " "; none without a name.
    virtual std::optional<std::string> displayName() const;
    virtual std::optional<std::string> title() const { return displayName(); }
    virtual std::string folderString() const { return ""; }
    virtual std::string description() const;
    virtual std::int32_t count() const { return -1; }
    // The parent's relative path followed by the file name.
    virtual std::string relativePath() const;
    // Renames or moves the item inside its store; false when nothing moved (a plain record has no
    // store).
    virtual bool setRelativePath(const std::string& path) {
        (void)path;
        return false;
    }
    // The cached absolute path; else the parent's absolute path and the file name ("/" after a
    // directory's), kept once there is a file name; "/" without a parent path.
    virtual std::string absolutePath() const;
    void setAbsolutePath(std::optional<std::string> path) { absolutePath_ = std::move(path); }
    const std::optional<std::string>& parentAbsolutePath() const { return parentAbsolutePath_; }
    // Forgets the cached absolute path and moves every loaded child below the new one.
    void setParentAbsolutePath(std::optional<std::string> path);
    // localPath when it is absolute, else under the cache directory; none without a local path.
    virtual std::optional<std::string> fullLocalPath() const;
    std::string fileStoreDirectory() const;
    // The lower-cased extension of the relative path.
    std::optional<std::string> fileExtension() const;
    // MD5 of the absolute path and the byte count: a name for files made from this item.
    std::string uniqueFileName() const;
    // Deletes the local copy; false without a local path or when the deletion fails.
    virtual bool remove();

    // The date, computed once: from dateString ("yyyy-MM-dd HH:mm:ss") when present, else now.
    virtual std::optional<fnd::Date> date() const;
    void setDate(std::optional<fnd::Date> date) { date_ = date; }
    virtual std::optional<std::string> formattedDate() const;
    std::optional<std::string> formattedDateFull() const;
    // "1022 bytes", "1.0 KB" (from 1023 bytes), "1.0 MB", "1.0 GB".
    static std::string formatSize(std::uint64_t bytes);
    std::string formattedSize() const;
    virtual std::optional<std::string> timeString() const;
    virtual gfx::Image::Ptr watchedImage() const;

    // --- Children and tracks ----------------------------------------------------------------------

    bool hasSubFiles() const;
    bool hasSubDirectories() const;
    std::shared_ptr<FileList> pictures() const { return subItems(); }
    void setSubItemCount(std::int32_t count);
    std::int32_t subItemCount() const { return hasAccurateSubItemCount_ ? subItemCount_ : 0; }
    bool loadedStreamInformation() const;
    bool hasSelectableStreams() const;

    // --- What the item supports -------------------------------------------------------------------

    bool supportsDirectStream() const;
    bool supportsDirectDownload() const;
    virtual bool isFullyDownloaded() const { return false; }
    virtual bool isFullyUploaded() const { return true; }
    virtual bool isDownloadedOnDemand() const { return false; }
    virtual bool isShared() const { return false; }
    virtual fnd::Value shares() const { return {}; }
    virtual std::optional<std::string> shareOwnerName() const { return std::nullopt; }
    virtual bool isShareOwner() const { return true; }
    virtual bool canMultiSelect() const { return isDirectory_ ? isFullyDownloaded() : true; }
    virtual bool canEditThumbnail() const { return false; }
    virtual gfx::Image::Ptr getOriginalImage() { return nullptr; }
    virtual std::optional<std::string> fullOrigImageFileName() const { return std::nullopt; }
    bool hasEqualPathTo(const File& other) const { return relativePath() == other.relativePath(); }

    // --- Sorting (ascending; the Reverse forms answer the opposite) --------------------------------

    fnd::text::Ordering sortByName(const File& other) const;
    fnd::text::Ordering sortByNameReverse(const File& other) const;
    fnd::text::Ordering sortByDate(const File& other) const;
    fnd::text::Ordering sortByDateReverse(const File& other) const;
    // Fills both items from the streaming cache first when they are not populated.
    fnd::text::Ordering sortByDuration(File& other);
    fnd::text::Ordering sortByDurationReverse(File& other);
    fnd::text::Ordering sortByLength(File& other) { return sortByDuration(other); }
    fnd::text::Ordering sortByLengthReverse(File& other) { return sortByDurationReverse(other); }

    // --- Frames and durations (File+Frames.cpp) ------------------------------------------------------

    using FrameHandler = std::function<void(int index, gfx::Image::Ptr frame)>;
    // A file on the device (type 1), and the platform offers frames of assets.
    bool canGenerateThumbnail() const;
    gfx::Image::Ptr generateThumbnailForTime(float seconds, fnd::Size size);
    // The frame at `seconds`, or at the fraction `percentage` of the duration when above 0, fitted
    // into `size`; null (thumbStatus 3) when no frame can be taken.
    gfx::Image::Ptr generateThumbnailForTime(float seconds, float percentage, fnd::Size size);
    // The frames at the times, in order, handed to `handler` on a background thread with their index
    // in the list (null for a time without a frame, formats FFmpeg reads; platform formats leave
    // failed times out). Waits first for a generation of this item that is still running.
    void generateThumbnailsForTimes(const std::vector<float>& times, fnd::Size size, FrameHandler handler);
    // Stops a running bulk generation: frames not yet delivered are not delivered.
    void cancelBulkThumbnailGeneration();
    bool performingBulkThumbnailGeneration() const { return performingBulk_; }
    bool shouldCancelBulkThumbnailGeneration() const { return cancelBulk_; }
    // Keeps one frame extractor between requests (true) or lets it go (false; after the running bulk
    // generation when there is one).
    void setUseCommonFFPreview(bool use);
    bool useCommonFFPreview() const;
    // Reads the duration of the local file; `async` reads a platform format in the background.
    // False without a local path.
    bool generateDurationAsync(bool async);

    // --- Thumbnails and caches (File+Frames.cpp) -----------------------------------------------------

    // Thumbnail state; a 2 reads as 0 once the shared image cache no longer holds the item's image.
    virtual std::int32_t thumbStatus() const;
    void setThumbStatus(std::int32_t status) { thumbStatus_ = status; }
    // The icon size of a streaming-server item: 16:9 at the class icon height.
    fnd::Size iconSize() const;
    virtual bool thumbnailIsCached() const;
    virtual bool thumbnailIsStored();
    virtual gfx::Image::Ptr getThumbnailImage();
    // The remote thumbnail queue's answer for this item.
    void fetchedRemoteImage(const TBRemoteImageProcessingInfo& info);
    void sendRefreshFileNotification() const;

    std::string cacheIconNameForSize(fnd::Size size, int type);
    bool hasCachedIcon(fnd::Size size) { return hasCachedIcon(size, kIconType); }
    bool hasCachedIcon(fnd::Size size, int type);
    void storeCacheImageForSize(fnd::Size size) { storeCacheImageForSize(size, kIconType); }
    void storeCacheImageForSize(fnd::Size size, int type);
    void fetchCacheImageForSize(fnd::Size size) { fetchCacheImageForSize(size, false, kIconType); }
    void fetchCacheImageForSize(fnd::Size size, int type) { fetchCacheImageForSize(size, false, type); }
    virtual void fetchCacheImageForSize(fnd::Size size, bool suppressNotification, int type);
    std::string cacheSubtitleNameForID(const std::string& subtitleID) const;
    bool hasCachedSubtitleForID(const std::string& subtitleID);
    void storeCacheSubtitleForID(const std::string& subtitleID);
    void fetchCacheSubtitleForID(const std::string& subtitleID);
    virtual void clearCachedData();

    // The server's frame of the item at 12 s, at its video size; none when not connected.
    gfx::Image::Ptr fullFrameFromServer();
    virtual gfx::Image::Ptr getImage() { return fullFrameFromServer(); }
    virtual gfx::Image::Ptr getImageWithQueue(const std::shared_ptr<fnd::DispatchQueue>& queue,
                                              bool processingImage) {
        (void)queue, (void)processingImage;
        return fullFrameFromServer();
    }

    // Icons as the lists show them: bordered on the phone; on the tablet glossed, or stacked for a
    // directory. Null for a null image.
    gfx::Image::Ptr imageWithGloss(const gfx::Image::Ptr& image) const;
    static gfx::Image::Ptr borderedImage(const gfx::Image::Ptr& image);
    static gfx::Image::Ptr fileGlossImageForImage(const gfx::Image::Ptr& image);
    static gfx::Image::Ptr directoryStackPreviewImageFromImage(const gfx::Image::Ptr& image);

    File(const File&) = delete;
    File& operator=(const File&) = delete;

protected:
    // The thumbnail state as last set, without the image-cache check of thumbStatus(); for
    // descendants that keep their thumbnails under another cache name.
    std::int32_t storedThumbStatus() const { return thumbStatus_; }

private:
    // What only streaming-server records, frame generation and the icon and subtitle caches use.
    // It is made the first time one of them is set: a vault folder lists thousands of items that
    // never touch any of it, and each would otherwise carry, build and free it all the same.
    struct Rare {
        std::optional<std::string> uniqueID;
        std::optional<std::string> localPath;
        std::optional<fnd::URL> remoteURL;
        StreamList videoStreams, audioStreams, subtitleStreams;
        std::int32_t selectedVideoStreamIndex = 0;
        std::int32_t selectedAudioStreamIndex = 0;
        std::int32_t selectedSubtitleStreamIndex = 0;
        std::shared_ptr<Subtitle> subtitle;

        mutable std::mutex cacheLock; // guards the cache tests and the icon name memo (remote icons
                                      // are stored from a background queue)
        bool hasCachedIcon = false;
        fnd::Size lastCachedIconSizeCheck;
        bool hasCachedSubtitle = false;
        std::optional<std::string> lastCachedSubtitleIDCheck;
        std::map<std::string, std::string> iconNameCache;

        // Bulk generation: one at a time per item; a new one waits for the running one to end.
        mutable std::mutex bulkLock; // guards the two below, the shared extractor and the wait
        std::condition_variable bulkEnded;
        std::shared_ptr<av::AssetImageGenerator> nativeGenerator;
        std::shared_ptr<FFMoviePreview> ffpreview;
        bool useCommonFFPreview = false;
        bool releaseFFPreviewAfterBulk = false;
    };
    // The rare members, made now when they are not yet; two threads asking first get the same.
    Rare& rare();
    // The rare members when made, else null: nothing rare was ever set.
    const Rare* madeRare() const { return rare_.load(std::memory_order_acquire); }
    // The rare members when made, else their initial values.
    const Rare& rareOrNone() const;

    void init();
    static void observeRemoteImages();
    // The extractor for a frame request: the shared one, or a new one for the local file.
    std::shared_ptr<FFMoviePreview> extractor();
    void endBulkGeneration(bool releaseSharedExtractorIfAsked);
    bool isNonNative() const;

    // Laid out widest first: a listing makes ten thousand of these at once, and padding between
    // narrow members was a tenth of each.
    fnd::Size videoSize_;
    mutable std::optional<fnd::Date> date_;
    std::optional<std::string> dateString_; // every listed server item has one, so it is not rare
    std::optional<std::string> name_;
    std::optional<std::string> parentAbsolutePath_;
    std::optional<std::string> parentRelativePath_;
    std::optional<std::string> filename_;
    mutable std::optional<std::string> absolutePath_;
    // The image, the child list, the video size and the track lists are read and replaced under a
    // lock shared with other items (File.cpp): a mutex of their own made each item 80 bytes larger
    // for a few uncontended uses.
    gfx::Image::Ptr image_;
    std::shared_ptr<FileList> subItems_;
    std::atomic<double> duration_{0};
    double lastPosition_ = 0;
    std::uint64_t totalBytes_ = 0;
    std::uint64_t fileSize_ = 0;
    std::atomic<Rare*> rare_{nullptr};
    std::int32_t watched_ = 0;
    std::int32_t identifier_ = 0;
    float percentDone_ = 0;
    std::int32_t type_ = 0;
    std::int32_t localType_ = 0;
    std::int32_t playState_ = 0;
    std::int32_t tagged_ = 0;
    std::int32_t subItemCount_ = 0;
    mutable std::atomic<std::int32_t> thumbStatus_{ThumbStatusNone};
    bool isDirectory_ = false;
    bool populated_ = false;
    bool isVideo_ = true;
    bool playWithoutConversion_ = false;
    bool canDelete_ = false;
    bool thumbnailTopPriority_ = false;
    bool hasAccurateSubItemCount_ = false;
    bool filenameIsName_ = false; // filename() answers name_; filename_ is unused
    // Bulk generation state read from any thread; the rest of it is rare.
    std::atomic<bool> performingBulk_{false};
    std::atomic<bool> cancelBulk_{false};
};
