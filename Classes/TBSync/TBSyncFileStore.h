#pragma once
// An account's store for the sync service: a local mirror of the user's shared folders under
// "<Library>/TBSync/<registration>", which the sync engine keeps in step with the service.
//
// Until the engine connects it to a registration the store has no directory and no root: it
// answers as an empty store (no files, nothing listed, every change refused), and the per-file
// questions answer as they do for a path that does not exist.
//
// Keyed archive: "accountID" only; the directory is found again when the store connects.
// Threads: any thread; the connection flag is atomic, the video export under way is guarded, and
// nothing else changes after creation.

#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Coder.h"
#include "Platform/Foundation/Object.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class TBSyncFileStore;
class TBSyncManager;
class TBSyncUpload;
class TBSyncUserSettingsResponse;
namespace av {
class AssetExportSession;
}

// What the store tells the account's file system. All required.
class TBSyncFileStoreDelegate {
public:
    virtual ~TBSyncFileStoreDelegate() = default;
    virtual void tbsyncFileStoreWasChanged(TBSyncFileStore& store,
                                           const std::vector<std::string>& changes) = 0;
    virtual void tbsyncFileStoreWasReloaded(TBSyncFileStore& store) = 0;
    virtual void tbsyncFileStoreThumbnailUpdated(const std::string& path) = 0;
    virtual void tbsyncFileStorePreviewUpdated(const std::string& path) = 0;
};

class TBSyncFileStore : public fnd::Object, public FileStoreProtocol, public fnd::Coding {
    FND_OBJECT()
public:
    // A store for the account; no directory yet, no input or output.
    explicit TBSyncFileStore(std::string accountID);
    explicit TBSyncFileStore(fnd::Coder& coder);

    const std::string& accountID() const { return accountID_; }
    const std::optional<std::string>& directory() const { return directory_; }
    // The mirror root; none while the store has no directory.
    const std::optional<std::string>& fsPath() const { return fsPath_; }
    void setDelegate(std::weak_ptr<TBSyncFileStoreDelegate> delegate) { delegate_ = std::move(delegate); }

    // Called when the account's file system starts listening for changes: the store attaches to
    // the sync engine and to the root of the engine's registration. Until the engine exists there
    // is no registration, so the store stays without a directory and answers as an empty store.
    void connect();
    // Called when the file system stops listening: the store stops observing the engine.
    void disconnect();
    // Between connect() and disconnect().
    bool isConnected() const { return connected_; }
    // The process's sync engine (TBSyncManager::sharedInstance()).
    const std::shared_ptr<TBSyncManager>& syncManager();
    // Once the device is registered with the sync service.
    bool isRegistered();

    // --- FileStoreProtocol ---
    void bulkWriteProtectionForBlock(const Block& block) override;
    void protectedReadAtPath(const std::string& path, const Block& block) override;
    void protectedWriteAtPath(const std::string& path, const Block& block) override;
    std::string unsafeFullPathForFile(const std::string& path) override;
    std::uint64_t fileSize(const std::string& path) override;
    std::optional<fnd::Date> fileDate(const std::string& path, std::int32_t kind) override;
    void setDate(fnd::Date, const std::string&, std::int32_t) override {}
    void createSubFolder(const std::string&) override {}
    std::string fullPathForFile(const std::string& path) override { return unsafeFullPathForFile(path); }
    bool supportsFullPathForFile() override { return true; }
    bool hasFile(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::optional<std::vector<std::string>> allFiles() override;
    std::optional<std::vector<std::string>> allFilesInSubFolder(const std::string& path) override;
    std::optional<std::vector<fnd::URL>> allFilesInSubFolderOptions(const std::string& path,
                                                                    unsigned options) override;
    std::vector<std::string> allFilesContainingName(const std::string&) override { return {}; }
    bool containsActualFiles() override { return false; }
    bool deleteFile(const std::string& path) override;
    bool copyFullPath(const std::string&, const std::string&) override { return false; }
    bool moveFullPath(const std::string&, const std::string&) override { return false; }
    bool copyFullPath(const std::string& source, const std::string& path, const Completion& done) override;
    bool moveFullPath(const std::string& source, const std::string& path, const Completion& done) override;
    bool moveFile(const std::string&, const std::string&) override { return false; }
    bool symlinkFullPath(const std::string&, const std::string&) override { return false; }
    bool isSymlink(const std::string&) override { return false; }
    std::optional<fnd::URL> urlForFile(const std::string&) override { return std::nullopt; }
    std::optional<fnd::Data> getFile(const std::string&) override { return std::nullopt; }
    bool storeFile(const std::string&, const fnd::Data&) override { return false; }
    std::optional<fnd::Value> getExtendedAttribute(const std::string&, const std::string&) override {
        return std::nullopt;
    }
    void removeExtendedAttribute(const std::string&, const std::string&) override {}
    void setExtendedAttribute(const std::string&, const fnd::Value&, const std::string&) override {}
    bool isFileUploaded(const std::string& path) override;
    bool isFileDownloaded(const std::string& path) override { return hasFile(path); }
    double downloadProgress(const std::string& path) override;
    bool folderIsShared(const std::string& path) override { return sharesForFolder(path).has_value(); }
    bool isShareOwner(const std::string&) override { return true; }
    bool isLocalFileUploaded(const std::string& path) override;
    bool isLocalFileUploading(const std::string& path) override;
    bool fileCanBeDownloadedOnDemand(const std::string& path) override;
    bool canAddFiles() override { return fsPath_.has_value(); }
    bool canAddFile(const std::string&) override { return fsPath_.has_value(); }
    bool isEqualToFileStore(const FileStoreProtocol* other) override;

    // --- Optimised upload copy ---

    // What a quality of the user's upload settings makes of a video and of a photo.
    struct UploadQuality {
        int videoTargetWidth = 0;   // pixels; 0: no copy
        double videoBitRateFactor = 0;
        double photoJPEGQuality = 0;
        int photoLongestSide = 0;   // pixels; 0: no copy
    };
    static constexpr int kUploadQualityOriginal = 3;
    // Photos of this many bytes or fewer go up as they are.
    static constexpr std::uint64_t kPhotoOptimisationThreshold = 524'288;
    // The quality of a setting's value: 1 "Low", 2 "High", 3 "Original", anything else 0 "Medium".
    static UploadQuality uploadQuality(int value);

    // The engine's question before an upload's transfer, asked on the upload's dispatch queue with
    // the engine's user settings: writes a reduced copy of `forFile` to `outputFile` (a camera video
    // re-encoded narrower, a large photo as a smaller JPEG) and calls `completion` exactly once:
    // true when the copy was written and goes up instead, false when the file goes up as it is. A
    // photo, and every refusal, completes before this returns; a video completes later, on the
    // upload's dispatch queue. Answers whether a copy is under way or was made. A copy that fails
    // leaves nothing at `outputFile`. One video is re-encoded at a time; meanwhile others go as
    // they are.
    bool tbsyncManagerOptimisedUpload(const std::shared_ptr<TBSyncUpload>& upload, const std::string& outputFile,
                                      const std::string& forFile, const TBSyncUserSettingsResponse& settings,
                                      std::function<void(bool optimised)> completion);
    // The video re-encoding under way, if any.
    std::shared_ptr<av::AssetExportSession> currentExport() const;

    // --- fnd::Coding ---
    void encodeWithCoder(fnd::Coder& coder) const override;

private:
    std::shared_ptr<TBSyncManager> syncManager_;
    std::string accountID_;
    std::optional<std::string> directory_;
    std::optional<std::string> fsPath_;
    std::weak_ptr<TBSyncFileStoreDelegate> delegate_;
    std::atomic<bool> connected_{false};
    // Set and cleared on the upload queue's dispatch queue; read from anywhere.
    mutable std::mutex exportLock_;
    std::shared_ptr<av::AssetExportSession> currentExport_;
};
