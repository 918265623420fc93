#pragma once
// The folder item of the streaming screens. It has no directory: it is either a list of videos held
// in memory (type 0) or one of two special entries a list of folders can show, the streaming-server
// root (type 1) and the conversion list (type 2), which sort before every plain folder.
//
// Keyed archive: "id", "title", "videos", "folderType", in that order; a decoded folder is
// populated.
//
// Counts: type 1 answers "no count" (every bit set); type 2 asks the conversion poller each time,
// so a list shows the new count after every poll; type 0 counts its videos.
//
// Custom sort index: kept in the current vault account's application state
// (streamingCustomSortIndex for type 1, conversionCustomSortIndex otherwise), read there the first
// time it is asked for and saved with the vault's settings when set.
//
// Main thread, like the screens that list it.

#include "Classes/Model/Folder.h"

#include <cstdint>
#include <limits>
#include <memory>
#include <string>

class StreamingVideoFolder : public Folder {
    FND_OBJECT()
public:
    enum FolderType : std::int32_t {
        FolderTypeVideos = 0,
        FolderTypeStreamingRoot = 1,
        FolderTypeConversionList = 2,
    };
    // The count of a type-1 folder: the largest unsigned value, which stands for no count.
    static constexpr std::uint32_t kNoCount = std::numeric_limits<std::uint32_t>::max();

    // Type 0, no videos, populated.
    StreamingVideoFolder();
    explicit StreamingVideoFolder(fnd::Coder& coder);
    void encodeWithCoder(fnd::Coder& coder) const override;

    std::int32_t folderType() const { return folderType_; }
    void setFolderType(std::int32_t type);
    const FileList& videos() const { return videos_; }
    void setVideos(FileList videos) { videos_ = std::move(videos); }
    // The title, and the name it shows: "Folder" while the title is empty.
    void setTitle(std::string title);

    void addVideo(std::shared_ptr<File> video);
    // Drops the entry at `index`. With `removeFromDisk`, an entry that is a vault item deletes its
    // file first; a server video has no delete of its own, so removal from the server is never
    // offered from here (the conversion list and the server screens delete on the server).
    void deleteVideoAtIndex(std::size_t index, bool removeFromDisk = true);
    // The same for the first entry that is this very item; nothing when it is not listed.
    void deleteVideo(const std::shared_ptr<File>& video, bool removeFromDisk = true);
    void deleteFile(const std::shared_ptr<File>& video, bool removeFromDisk) { deleteVideo(video, removeFromDisk); }
    // Deletes every entry, last first, empties the list and answers YES.
    bool doDelete() override;
    void clearCache();

    std::int32_t count() const override;
    bool canMultiSelect() const override { return false; }
    bool isFullyDownloaded() const override { return false; }
    gfx::Image::Ptr getThumbnailImage() override { return nullptr; }
    gfx::Image::Ptr getOriginalThumbnailImage() override { return nullptr; }

    std::int32_t customSortIndex() override;
    void setCustomSortIndex(std::int32_t index) override;

    // The special entries first: the server root, then the conversion list, then plain folders.
    fnd::text::Ordering sortStreamingFolder(const StreamingVideoFolder& other) const;
    // By title; the special entries first in both orders.
    fnd::text::Ordering sortByName(const File& other) const;
    fnd::text::Ordering sortByNameReverse(const File& other) const;
    // Descending when this holds more videos (the reverse: fewer), else same; never ascending.
    fnd::text::Ordering sortByCount(const File& other) const;
    fnd::text::Ordering sortByCountReverse(const File& other) const;

private:
    // The special-entry decision, when the other item is a streaming folder and either is special.
    const StreamingVideoFolder* specialPair(const File& other) const;
    bool isSpecial() const { return folderType_ == FolderTypeStreamingRoot || folderType_ == FolderTypeConversionList; }

    std::int32_t folderType_ = FolderTypeVideos;
    FileList videos_;
    std::int32_t cachedSortIndex_ = -2; // -2: not read from the account yet
};
