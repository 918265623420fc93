#pragma once
// The vault's photo: an image file in a store. It enters a folder from an image in memory or from
// a file, gets a screen-sized preview only when it is larger than the preview screen (and is not
// a GIF, which is shown from its file), and puts itself on the pasteboard when copied.
//
// Metadata list key: "needsPreview" (YES when absent).
// Keyed archive: writes nothing; reads the older form ("userFileName", "dummy", "fileName",
// "thumbnailFileName", "origFileName", "date", "size").

#include "Classes/Model/MediaFile.h"

#include "Platform/Foundation/Geometry.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Folder;

class Picture : public MediaFile {
    FND_OBJECT()
public:
    // Files without extension whose name begins so are photos (older imports).
    static constexpr const char* kImportNamePrefix = "Picture Import";
    static constexpr const char* kDummyPathAssertion =
        "Picture shouldn't ever use dummy anymore - this is now provided by a seperate dummy account";

    static const std::vector<std::string>& fileExtensions();

    Picture();
    // A photo that exists in a store.
    Picture(const std::string& path, StorePtr fileStore, StorePtr cacheStore);
    Picture(InFolder entry, StorePtr fileStore, StorePtr cacheStore);
    explicit Picture(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    // A new photo made from an image: stored as a JPEG (quality 1.0) in the folder under
    // `filename` or "Photo - <date>.jpg", made free of conflicts; preview and thumbnail queued.
    // Without a folder the photo only holds the image. Null when the store refused the file.
    static std::shared_ptr<Picture> fromImage(const gfx::Image::Ptr& image, const std::shared_ptr<Folder>& folder,
                                              StorePtr fileStore, StorePtr cacheStore,
                                              const std::optional<std::string>& filename = std::nullopt);
    // Imports an image file (moved or copied) into the folder; a name without extension gets
    // ".jpg". A file that is not a readable image is refused and left where it was. Null when
    // refused or when the store did not take the file. Without a folder the photo only holds the
    // image read from the file.
    // A file the image readers make sense of (a known format with a sound header): what an import
    // asks before a file becomes a photo.
    static bool isReadableFile(const std::string& path);
    // What an import tells the user of a file named `name` it refused for that reason, worded as
    // the refusal of a video no player opens.
    static std::string refusedMessage(const std::string& name);
    static std::shared_ptr<Picture> importFile(const std::string& sourcePath, bool move,
                                               const std::shared_ptr<Folder>& folder, StorePtr fileStore,
                                               StorePtr cacheStore,
                                               const std::optional<std::string>& filename = std::nullopt,
                                               std::optional<fnd::Date> createdDate = std::nullopt,
                                               bool createPreviews = true);

    // --- Preview and thumbnail ---------------------------------------------------------------------

    // Clears needsPreview for GIFs and for photos no larger than the preview screen; answers it.
    bool verifyNeedsPreview();
    void sanityCheckNeedsPreview();
    // 320 × 480 points on the phone interface, 1024 × 1024 on the tablet one.
    static fnd::Size getPreviewScreenSize();
    void createThumbnailImage(gfx::Image::Ptr image) override;
    void createPreviewImage(gfx::Image::Ptr image, bool onMainThread) override;
    using MediaFile::createPreviewImage;
    using MediaFile::getImageWithQueue;
    gfx::Image::Ptr getImageWithQueue(bool queue, bool processingImage) override;
    std::optional<fnd::Data> getThumbnailData();

    // --- Image access ---------------------------------------------------------------------------------

    // Pixel size from the file's headers; 0 × 0 when unreadable.
    fnd::Size getImageSize();
    std::string sizeString();
    gfx::Image::Ptr getOriginalImage() override;
    gfx::Image::Ptr getAnimatedImage();
    bool isAnimatedImage() const;
    std::string absolutePath() const override;
    std::optional<std::string> fullOrigImageFileName() const override;

    // --- Other ------------------------------------------------------------------------------------------

    bool copyToPasteboard() override;
    // "Picture Import 7" becomes "Picture Import 7.jpg" (for other applications that go by names).
    void fixNoExtension() override;
    std::uint64_t totalBytes() const { return fileSize(); }
    bool canEditThumbnail() const override { return true; }
    const std::optional<std::string>& userFileName() const { return userFileName_; }
    void setUserFileName(std::optional<std::string> name) { userFileName_ = std::move(name); }
    const std::optional<std::string>& origFileName() const { return origFileName_; }
    void setOrigFileName(std::optional<std::string> name) { origFileName_ = std::move(name); }
    bool dummyPic() const { return dummyPic_; }
    void setDummyPic(bool dummy) { dummyPic_ = dummy; }
    std::optional<std::string> dummyPath() const;

protected:
    void willSaveMetaData(fnd::Dictionary& metadata) override;
    void didLoadMetaData(const fnd::Dictionary& metadata) override;

private:
    void setupForImport(const std::shared_ptr<Folder>& folder, StorePtr fileStore, StorePtr cacheStore);
    // Queues the preview and then the thumbnail at the end of the job queue.
    void queueImages();

    std::optional<std::string> origFileName_;
    std::optional<std::string> userFileName_;
    bool dummyPic_ = false;
};
