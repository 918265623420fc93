#pragma once
// The vault's video: a movie file in a store. It adds the import of a movie into a folder, a
// preview picture from the middle of the movie, a duration probed once in the background (through
// the asset stand-in for the formats the platform plays, the FFmpeg preview for the others), the
// playback state kept per video, a custom thumbnail that doubles as its preview, and the item it
// puts on the pasteboard when copied.
//
// Metadata list keys: "duration" (double), "watchedState" (integer), "lastPosition" (float).
// Keyed archive: the media item's keys, then "dummy", "title", "fileName", "userFileName",
// "thumbnailFileName", "identifier", "watchedState", "size" (low 32 bits), "lastPosition",
// "duration" (whole seconds), "date".

#include "Classes/Model/MediaFile.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class Folder;

class Video : public MediaFile {
    FND_OBJECT()
public:
    static constexpr const char* kUserFileNameMarker = "USERFILENAME SHOULD NOT BE USED";
    // Longest side of the preview picture, in pixels.
    static constexpr int kPhonePreviewSide = 480;
    static constexpr int kTabletPreviewSide = 1024;

    static const std::vector<std::string>& fileExtensions() { return File::fileExtensions(); }
    // The platform's asset reader is always there: this system brings its own.
    static bool canGenerateThumbFromFile() { return true; }

    Video();
    Video(const std::string& path, StorePtr fileStore, StorePtr cacheStore);
    Video(InFolder entry, StorePtr fileStore, StorePtr cacheStore);
    explicit Video(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // Imports a movie file (moved or copied) into the folder under `filename` as given, or
    // "Video - <date>.<extension of the source, else mp4>", made free of conflicts; preview and
    // thumbnail queued. Null, the source left where it was, when no player opens the file (see
    // isPlayableFile; an import then tells the user refusedMessage), or when the store did not
    // take the file (it then leaves the folder).
    static std::shared_ptr<Video> importFile(const std::string& sourcePath, bool move,
                                             const std::shared_ptr<Folder>& folder, StorePtr fileStore,
                                             StorePtr cacheStore,
                                             const std::optional<std::string>& filename = std::nullopt,
                                             std::optional<fnd::Date> createdDate = std::nullopt);

    // A file FFmpeg opens as a movie and finds a stream of pictures in, with a decoder for it: what
    // an import asks before a file becomes a video item (text, an empty file or sound alone would
    // never play, and a picture under a video's name would be a movie of one frame).
    static bool isPlayableFile(const std::string& path);
    // What an import tells the user of a file named `name` it refused for that reason.
    static std::string refusedMessage(const std::string& name);

    // --- Pictures ---------------------------------------------------------------------------------

    void createPreviewImage(gfx::Image::Ptr image, bool onMainThread) override;
    using MediaFile::createPreviewImage;
    // The frame at the middle of the movie, at its own size; the processing placeholder while the
    // movie is not on the device.
    gfx::Image::Ptr getPreviewFrame();
    gfx::Image::Ptr getThumbnailImageImmediately() override { return getPreviewFrame(); }
    gfx::Image::Ptr getOriginalImage() override;
    bool generateThumbFromFile();
    // The video's own store while it has a custom thumbnail (which is its preview too).
    StorePtr previewFileStore() const override;
    void setCustomThumbnailImage(const gfx::Image::Ptr& image) override;
    void clearCustomThumbnailImage() override;
    bool canEditThumbnail() const override { return true; }

    // --- Duration and playback -----------------------------------------------------------------------

    // The duration in seconds; 0 until the background probe (started by the first call) has ended.
    double duration();
    bool durationGenerationInBackgroundQueue() const { return durationGenerationInBackgroundQueue_; }

    // --- Paths and facts --------------------------------------------------------------------------------

    std::optional<std::string> fullVideoFileName() const;
    // The SubRip file of the movie's name beside it in its store ("Film.srt" for "Film.mp4"): it
    // comes in with the movie from an import's folder, is shown over the picture, and goes when the
    // movie is deleted or follows it when it is renamed or moved. Its full path only while it is
    // there.
    std::string subtitleRelativePath() const;
    std::optional<std::string> fullSubtitleFileName() const;
    bool doDelete() override;
    // Renames or moves the movie in its store, its SubRip file along (which stays where it was when
    // the new name's subtitles are another movie's).
    bool setRelativePath(const std::string& path) override;
    std::string absolutePath() const override;
    std::optional<std::string> fullLocalPath() const override { return fullVideoFileName(); }
    std::optional<std::string> localPath() const { return relativePath(); }
    std::optional<std::string> fullOrigImageFileName() const override;
    bool supportsDirectDownload() const;
    std::uint64_t totalBytes() const { return fileSize(); }
    std::optional<std::string> bestVideoName() const { return title(); }
    bool copyToPasteboard() override;
    const std::optional<std::string>& userFileName() const { return userFileName_; }
    void setUserFileName(std::optional<std::string> name) { userFileName_ = std::move(name); }
    bool dummyVideo() const { return dummyVideo_; }
    void setDummyVideo(bool dummy) { dummyVideo_ = dummy; }
    const std::optional<std::string>& fileName() const { return fileName_; }

protected:
    void willSaveMetaData(fnd::Dictionary& metadata) override;
    void didLoadMetaData(const fnd::Dictionary& metadata) override;

private:
    void setupVideo();
    void probeDuration();

    std::atomic<bool> durationGenerationInBackgroundQueue_{false};
    bool dummyVideo_ = false;
    std::optional<std::string> fileName_;
    std::optional<std::string> userFileName_;
};
