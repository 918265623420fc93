#pragma once
// The storage interface every store of the vault answers: the local store (FileStore), the
// iCloud store (CloudFileStore) and the sync service's store. Media items reach their content
// only through it, by paths relative to the store's root.
//
// Paths: a relative path is text with components separated by "/" and no leading "/"; the empty
// path names the root itself. A path that would lead out of the root (a leading "/", a ".."
// component, a NUL, or a folder on the way that is a symbolic link pointing outside) is refused:
// the operation answers as a failed one (false, null, 0, empty) and touches nothing. Operations
// whose names contain FullPath take an absolute path for the one side that lies outside the store.
//
// Nothing here throws; failures answer false, null, 0 or empty as each operation says. Stores
// may be called from any thread.

#include "External/libraries/FileManagement/FileStoreQuotaProtocol.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace fnd {
struct DirectoryEntry;
}
namespace gfx {
class Image;
}

class FileStoreProtocol {
public:
    using Block = std::function<void()>;
    // Called once with the result, on the calling thread, after a copy or move was attempted.
    using Completion = std::function<void(bool)>;
    // Fraction done, 0 to 1.
    using Progress = std::function<void(double)>;

    // Kinds of date.
    static constexpr std::int32_t kCreationDate = 0;
    static constexpr std::int32_t kModificationDate = 1;
    // File types reported with fileWasAdded/fileWasRemoved.
    static constexpr std::int32_t kFileTypePhoto = 0;
    static constexpr std::int32_t kFileTypeVideo = 1;

    virtual ~FileStoreProtocol() = default;

    // --- Protection: run a handler while touching the item (or the whole store) is safe --------
    virtual void bulkWriteProtectionForBlock(const Block& block) = 0;
    virtual void protectedReadAtPath(const std::string& path, const Block& block) = 0;
    virtual void protectedWriteAtPath(const std::string& path, const Block& block) = 0;

    // --- Paths and items ------------------------------------------------------------------------
    // The absolute path, for code that knows what it risks; empty when the path is refused.
    virtual std::string unsafeFullPathForFile(const std::string& path) = 0;
    // Size in bytes; 0 when the item cannot be examined.
    virtual std::uint64_t fileSize(const std::string& path) = 0;
    // kCreationDate, or any other kind for the modification date. Null when unknown.
    virtual std::optional<fnd::Date> fileDate(const std::string& path, std::int32_t kind) = 0;
    virtual void setDate(fnd::Date date, const std::string& path, std::int32_t kind) = 0;
    virtual void createSubFolder(const std::string& path) = 0;
    // Only where supportsFullPathForFile() says so; empty when the path is refused.
    virtual std::string fullPathForFile(const std::string& path) = 0;
    virtual bool supportsFullPathForFile() = 0;
    virtual bool hasFile(const std::string& path) = 0;
    virtual bool isDirectory(const std::string& path) = 0;

    // --- Listings -------------------------------------------------------------------------------
    // Names of the root's entries; null when it cannot be listed.
    virtual std::optional<std::vector<std::string>> allFiles() = 0;
    // Names of a folder's entries ("" = the root); null when it cannot be listed.
    virtual std::optional<std::vector<std::string>> allFilesInSubFolder(const std::string& path) = 0;
    // A folder's entries ("" = the root) by name, each marked as a folder exactly when
    // isDirectory() says so; null when it cannot be listed. The default asks isDirectory() for
    // every entry; stores on a local file system take the types from the listing.
    struct Entry {
        std::string name;
        bool isDirectory = false;
        // False only when the listing told that the entry is no symbolic link.
        bool mayBeLink = true;
    };
    virtual std::optional<std::vector<Entry>> allEntriesInSubFolder(const std::string& path);
    // A folder's entries as file addresses, with fnd::FileManager's listing options (4 skips
    // hidden files).
    virtual std::optional<std::vector<fnd::URL>> allFilesInSubFolderOptions(const std::string& path,
                                                                            unsigned options) = 0;
    // How many entries allFilesInSubFolderOptions lists, counted up to `limit` (the answer is then
    // `limit`); null when it cannot be listed. The default lists them; stores on a local file
    // system count without making an address per entry.
    virtual std::optional<std::size_t> countOfFilesInSubFolderOptions(const std::string& path, unsigned options,
                                                                      std::size_t limit = SIZE_MAX);
    // Relative paths of every item at any depth whose name contains `name`, ignoring case, in
    // walk order.
    virtual std::vector<std::string> allFilesContainingName(const std::string& name) = 0;
    // Some item that is not a folder exists anywhere in the store.
    virtual bool containsActualFiles() = 0;

protected:
    // The entries of a typed listing of the folder at `path`; a symbolic link is a folder when
    // isDirectory() says so, which also applies the store's rules for links.
    std::vector<Entry> entriesOfListing(const std::string& path, std::vector<fnd::DirectoryEntry> listing);

public:
    // --- Changes --------------------------------------------------------------------------------
    // Removes the item (a folder with its contents). True when the item is gone afterwards,
    // including when there was nothing to remove.
    virtual bool deleteFile(const std::string& path) = 0;
    // Copy or move an outside item in; never replaces an existing destination.
    virtual bool copyFullPath(const std::string& source, const std::string& path) = 0;
    virtual bool moveFullPath(const std::string& source, const std::string& path) = 0;
    virtual bool copyFullPath(const std::string& source, const std::string& path, const Completion& done) = 0;
    virtual bool moveFullPath(const std::string& source, const std::string& path, const Completion& done) = 0;
    // Move or rename inside the store; never replaces an existing destination.
    virtual bool moveFile(const std::string& from, const std::string& to) = 0;
    // A symbolic link at `path` pointing to the absolute `target`.
    virtual bool symlinkFullPath(const std::string& target, const std::string& path) = 0;
    virtual bool isSymlink(const std::string& path) = 0;

    // --- Addresses ------------------------------------------------------------------------------
    virtual std::optional<fnd::URL> urlForFile(const std::string& path) = 0;

    // --- Content and typed attributes -------------------------------------------------------------
    // Whole content; null when unreadable.
    virtual std::optional<fnd::Data> getFile(const std::string& path) = 0;
    // Writes the content (not atomically), creating missing parent folders.
    virtual bool storeFile(const std::string& path, const fnd::Data& data) = 0;
    // A text or number value (FileStoreHelper); null when absent.
    virtual std::optional<fnd::Value> getExtendedAttribute(const std::string& path,
                                                           const std::string& key) = 0;
    virtual void removeExtendedAttribute(const std::string& path, const std::string& key) = 0;
    virtual void setExtendedAttribute(const std::string& path, const fnd::Value& value,
                                      const std::string& key) = 0;

    // Both stand for the same storage. False for a null store.
    virtual bool isEqualToFileStore(const FileStoreProtocol* other) = 0;

    // --- Optional operations ----------------------------------------------------------------------
    // The bodies below answer as a store whose items are all local and complete, with no remote
    // side, no sharing and no usage limit; a store overrides the questions it answers otherwise.

    // Addresses others can download from: none by default.
    virtual bool supportsExternalURLs() { return false; }
    virtual std::optional<fnd::URL> externalURLForFile(const std::string& /*path*/) { return std::nullopt; }

    // Thumbnails and previews regenerated for an item (absolute paths of the new files).
    virtual void fileUpdatedThumbnail(const std::string& /*path*/, const std::string& /*thumbnailPath*/) {}
    virtual void fileUpdatedPreview(const std::string& /*path*/, const std::string& /*previewPath*/) {}

    // Download and upload state.
    virtual bool isFileUploaded(const std::string& /*path*/) { return true; }
    virtual void setIsFileDownloaded(bool /*downloaded*/, const std::string& /*path*/) {}
    virtual bool isFileDownloaded(const std::string& /*path*/) { return true; }
    virtual bool isFileDownloading(const std::string& /*path*/) { return false; }
    // Percentage, 0 to 100.
    virtual double downloadProgress(const std::string& /*path*/) { return 100.0; }
    // When the download began, as fnd::Date seconds; 0 before.
    virtual double downloadStartTime(const std::string& /*path*/) { return 0; }
    virtual bool isNewlyDownloaded(const std::string& /*path*/, bool /*clearFlag*/) { return false; }
    virtual void queueFileDownload(const std::string& /*path*/) {}
    virtual std::optional<std::string> currentlyDownloadingFile() { return std::nullopt; }
    virtual bool folderIsIncomplete(const std::string& /*path*/) { return false; }

    // Sharing.
    virtual bool folderIsShared(const std::string& /*path*/) { return false; }
    virtual std::optional<fnd::Array> sharesForFolder(const std::string& /*path*/) { return std::nullopt; }
    virtual std::optional<std::string> shareOwnerNameForFolder(const std::string& /*path*/) {
        return std::nullopt;
    }
    virtual bool isShareOwner(const std::string& /*path*/) { return false; }

    // Remote copies.
    virtual bool isLocalFileUploaded(const std::string& /*path*/) { return true; }
    virtual bool isLocalFileUploading(const std::string& /*path*/) { return false; }
    virtual bool fileCanBeDownloadedOnDemand(const std::string& /*path*/) { return false; }
    virtual std::optional<std::string> remotePathForFile(const std::string& /*path*/) { return std::nullopt; }
    virtual std::optional<fnd::URL> remoteURLForFile(const std::string& /*path*/) { return std::nullopt; }
    virtual std::shared_ptr<const gfx::Image> remoteThumbnailForFile(const std::string& /*path*/) {
        return nullptr;
    }
    virtual bool thumbnailExistsRemotely(const std::string& /*path*/) { return false; }
    virtual bool previewExistsRemotely(const std::string& /*path*/) { return false; }
    virtual std::shared_ptr<const gfx::Image> remotePreviewForFile(const std::string& /*path*/) {
        return nullptr;
    }
    virtual bool writeRemoteResourceForFile(const std::string& /*path*/, const std::string& /*destination*/,
                                            const Progress& /*progress*/) {
        return false;
    }
    virtual bool resourceExistsRemotely(const std::string& /*path*/) { return false; }

    // Adding and deleting root folders.
    virtual bool canAddFiles() { return true; }
    virtual bool canAddFile(const std::string& /*path*/) { return true; }
    virtual void beginDeletingRootFolder(const std::string& /*path*/) {}
    virtual void endDeletingRootFolder() {}

    // Usage, for stores with limited storage: none here, and the reports are ignored.
    virtual std::shared_ptr<FileStoreQuotaProtocol> quota() { return nullptr; }
    virtual void setQuota(std::shared_ptr<FileStoreQuotaProtocol> /*quota*/) {}
    virtual void removeQuota() {}
    // kFileTypePhoto or kFileTypeVideo.
    virtual void fileWasAdded(const std::string& /*path*/, std::int32_t /*fileType*/) {}
    virtual void fileWasRemoved(const std::string& /*path*/, std::int32_t /*fileType*/) {}
};
