#pragma once
// A saved link to a video on the web: a small property-list file ("<name>.vurl", holding
// {"remoteURL": address}) listed, thumbnailed and played like a video but without movie data of
// its own. Its thumbnail is a frame of the remote video; it has no preview.

#include "Classes/Model/MediaFile.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

class Folder;

class VideoURL : public MediaFile {
    FND_OBJECT()
public:
    static constexpr const char* kExtension = "vurl";
    // The name of a link whose title leaves nothing to name it by.
    static constexpr const char* kDefaultName = "Video Link";
    // Seconds into the remote video of the thumbnail frame.
    static constexpr float kThumbnailTime = 10.0f;

    static const std::vector<std::string>& fileExtensions();

    VideoURL();
    // An existing link file; its address is read from it.
    VideoURL(const std::string& path, StorePtr fileStore, StorePtr cacheStore);
    VideoURL(InFolder entry, StorePtr fileStore, StorePtr cacheStore);

    // Writes a new link into the folder, named after the title ("/" as " ", "." as "_"), free of
    // conflicts, under the change lock. Null when the link file could not be written.
    static std::shared_ptr<VideoURL> create(const std::string& remoteAddress, const std::string& title,
                                            const std::shared_ptr<Folder>& folder, StorePtr fileStore,
                                            StorePtr cacheStore);

    bool saveURLData();
    void loadURLData();
    const fnd::Dictionary& videoURLData() const { return videoURLData_; }

    void createPreviewImage(gfx::Image::Ptr, bool) override {}
    using MediaFile::createPreviewImage;
    bool generateThumbFromFile();
    // The remote frame at 10 s, square, 150 points on the tablet interface and 75 otherwise.
    gfx::Image::Ptr createThumbnailImageNow(gfx::Image::Ptr image) override;
    void setCustomThumbnailImage(const gfx::Image::Ptr& image) override;

    std::optional<std::string> fullThumbnailFileName() override { return std::nullopt; }
    std::optional<std::string> fullImageFileName() override { return std::nullopt; }
    std::optional<std::string> fullLocalPath() const override { return std::nullopt; }
    gfx::Image::Ptr getImage() override { return getThumbnailImage(); }
    // The remote address; empty without one.
    std::string absolutePath() const override;
    bool isFullyDownloaded() const override { return true; }

private:
    void setupLink();
    // A link file of the store: its address read, its images named.
    void setupExistingLink();
    fnd::Dictionary videoURLData_;
};
