#pragma once
// An account's store for the sync service: a local mirror of the user's shared folders under
// "<Library>/TBSync/<registration>", which the sync engine keeps in step with the service. Its top
// folders are the shared root folders; a file that is only on the service is an empty placeholder
// carrying the file's sync attributes, fetched on demand. Sync state lives in the items' extended
// attributes ("user." + key), each value a binary property list.
//
// Until the engine connects it to a registration the store has no directory and no root: it
// answers as an empty store (no files, nothing listed, every change refused), and the per-file
// questions answer as they do for a path that does not exist.
//
// Every change made through the store is reported to the engine (folderCreated, folderAddedFile,
// ...); the engine in turn has the store as its delegate, which answers its attribute questions and
// passes remote changes on to the account's file system.
//
// Keyed archive: "accountID" only; the directory is found again when the store connects.
// Threads: any thread. The directory and root are guarded by a lock and handed out as copies.
// Every question looks at the item on disk (one lstat); attribute values it read before are
// reused only while the item is the same file with the same change time, which every change of
// an attribute moves, whoever makes it.

#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/TBSync/TBSyncFileStoreQuota.h"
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
#include <unordered_map>
#include <vector>

class TBSyncFileStore;
class TBSyncUpload;
class TBSyncUserSettingsResponse;
namespace av {
class AssetExportSession;
}

// Posted on the main thread while a file downloads on demand; object: its relative path (text).
inline constexpr const char* kFileStoreFileDownloadProgressUpdated = "kFileStoreFileDownloadProgressUpdated";
// Posted with the store when the engine reports new usage figures.
inline constexpr const char* kFileStoreQuotaUpdated = "kFileStoreQuotaUpdated";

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

class TBSyncFileStore : public fnd::Object,
                        public FileStoreProtocol,
                        public TBSyncManagerDelegate,
                        public fnd::Coding {
    FND_OBJECT()
public:
    // Incoming files above this many bytes are refused, whatever their kind.
    static constexpr std::uint64_t kMaximumFileSize = 1'073'741'824;
    static constexpr const char* kFileTooLargeMessage =
        "Morwenth does not currently support videos over 1024 megabytes. Please try with a smaller video.";
    static constexpr const char* kUnknownAddErrorMessage = "Unable to upload. Unknown error.";
    // The folder under the Library directory that holds the account map and every mirror root.
    static constexpr const char* kSyncFolder = "TBSync";

    // A store for the account; no directory yet, no input or output.
    explicit TBSyncFileStore(std::string accountID);
    explicit TBSyncFileStore(fnd::Coder& coder);

    const std::string& accountID() const { return accountID_; }
    // The user id of the registration mirrored; none while disconnected.
    std::optional<std::string> directory() const;
    // The mirror root; none while the store has no directory.
    std::optional<std::string> fsPath() const;
    void setDelegate(std::weak_ptr<TBSyncFileStoreDelegate> delegate) { delegate_ = std::move(delegate); }
    // Why the last add was refused; none after an admitted add.
    std::optional<std::string> lastAddFileErrorMessage() const;
    // Once a screen has said the refusal, it goes: a later add that never asks the store (a
    // cancelled picker) must not say it again.
    void clearLastAddFileErrorMessage();

    // Called when the account's file system starts listening for changes: the store hands the
    // engine its account's e-mail, becomes the engine's delegate and attaches to the root of the
    // engine's registration (status 4 or 7). An engine still holding another account's e-mail
    // first drops that registration's root and checks again, so no account sees another's mirror.
    void connect();
    // Called when the file system stops listening. The engine link and the root stay: the next
    // account's connect replaces them.
    void disconnect();
    // Between connect() and disconnect().
    bool isConnected() const { return connected_; }
    // The process's sync engine (TBSyncManager::sharedInstance()).
    std::shared_ptr<TBSyncManager> syncManager();
    // Once the device is registered with the sync service.
    bool isRegistered();

    // The account map ("<Library>/TBSync/tbSyncAccounts"): account id to registered e-mail.
    void load();
    void save();
    static std::string saveFile();
    void connectToRootDirectory();
    void disconnectRootDirectory();
    void createRootDirectory();
    // The device leaves the service for this account: the engine forgets the e-mail, the mirror
    // is removed, the account's entry leaves the map, and kTBSyncRegistrationStatusUpdated is posted.
    void unregister();

    // One path component, not hidden, no extension.
    static bool isFileRootFolder(const std::string& path);
    // Files on their way into the mirror live beside their place under a hidden name ending in
    // one of these until they are complete; listings never show them and connecting removes any
    // a process left behind.
    static constexpr const char* kAddingSuffix = ".adding";
    static constexpr const char* kDownloadSuffix = ".download";
    static constexpr const char* kPartialDownloadSuffix = ".download.part";
    // "<folder>/.<name>.<unique>suffix" for the absolute path `full`.
    static std::string stagingPathFor(const std::string& full, const char* suffix);
    static bool isStagingName(const std::string& name);
    static void removeStagingFiles(const std::string& root);
    // Attribute values are kept only for items whose change time is at least this far in the past
    // when they are read, so that a change within the file system's timestamp granularity cannot
    // hide behind an unchanged time. Tests that look at the reuse itself set 0.
    static void setAttributeReuseSettlingForTesting(double seconds);
    bool hasExtendedAttribute(const std::string& path, const std::string& key);
    void setExtendedAttributes(const std::string& path, const fnd::Dictionary& attributes);
    // Every attribute of the item, by key; empty when it has none or does not exist.
    fnd::Dictionary extendedAttributes(const std::string& path);

    // --- FileStoreProtocol ---
    void bulkWriteProtectionForBlock(const Block& block) override;
    void protectedReadAtPath(const std::string& path, const Block& block) override;
    void protectedWriteAtPath(const std::string& path, const Block& block) override;
    std::string unsafeFullPathForFile(const std::string& path) override;
    std::uint64_t fileSize(const std::string& path) override;
    std::optional<fnd::Date> fileDate(const std::string& path, std::int32_t kind) override;
    void setDate(fnd::Date date, const std::string& path, std::int32_t kind) override;
    void createSubFolder(const std::string& path) override;
    std::string fullPathForFile(const std::string& path) override { return unsafeFullPathForFile(path); }
    bool supportsFullPathForFile() override { return true; }
    bool hasFile(const std::string& path) override;
    bool isDirectory(const std::string& path) override;
    std::optional<std::vector<std::string>> allFiles() override;
    std::optional<std::vector<std::string>> allFilesInSubFolder(const std::string& path) override;
    std::optional<std::vector<fnd::URL>> allFilesInSubFolderOptions(const std::string& path,
                                                                    unsigned options) override;
    std::vector<std::string> allFilesContainingName(const std::string& name) override;
    bool containsActualFiles() override;
    // Answers whether the item is gone (a failed removal answers false); the engine hears of it
    // first, as it reads the item's identity from its attributes.
    bool deleteFile(const std::string& path) override;
    bool copyFullPath(const std::string& source, const std::string& path) override {
        return copyFullPath(source, path, nullptr);
    }
    bool moveFullPath(const std::string& source, const std::string& path) override {
        return moveFullPath(source, path, nullptr);
    }
    // Admitted first (canAddFile); a refused add writes nothing, leaves the source where it is and
    // does not call `done`.
    bool copyFullPath(const std::string& source, const std::string& path, const Completion& done) override;
    bool moveFullPath(const std::string& source, const std::string& path, const Completion& done) override;
    // Never replaces an existing destination.
    bool moveFile(const std::string& from, const std::string& to) override;
    bool symlinkFullPath(const std::string& target, const std::string& path) override;
    bool isSymlink(const std::string& path) override;
    std::optional<fnd::URL> urlForFile(const std::string& path) override;
    std::optional<fnd::Data> getFile(const std::string& path) override;
    bool storeFile(const std::string& path, const fnd::Data& data) override;
    std::optional<fnd::Value> getExtendedAttribute(const std::string& path, const std::string& key) override;
    void removeExtendedAttribute(const std::string& path, const std::string& key) override;
    void setExtendedAttribute(const std::string& path, const fnd::Value& value, const std::string& key) override;
    void fileUpdatedThumbnail(const std::string& path, const std::string& thumbnailPath) override;
    void fileUpdatedPreview(const std::string& path, const std::string& previewPath) override;
    bool isEqualToFileStore(const FileStoreProtocol* other) override;

    // Download state and remote copies.
    bool isFileDownloaded(const std::string& path) override;
    void setIsFileDownloaded(bool downloaded, const std::string& path) override;
    bool fileCanBeDownloadedOnDemand(const std::string& path) override;
    // The fraction done, 0 to 1; 0 when no download reported any.
    double downloadProgress(const std::string& path) override;
    std::optional<std::string> remotePathForFile(const std::string& path) override;
    std::optional<fnd::URL> remoteURLForFile(const std::string& path) override;
    bool thumbnailExistsRemotely(const std::string& path) override;
    bool previewExistsRemotely(const std::string& path) override;
    std::shared_ptr<const gfx::Image> remoteThumbnailForFile(const std::string& path) override;
    std::shared_ptr<const gfx::Image> remotePreviewForFile(const std::string& path) override;
    // Fetches a placeholder's content while the caller waits (never the main thread). The bytes
    // land in a temporary file beside `destination`, which takes the placeholder's attributes
    // ("downloaded" YES, "downloadProgress" 1.0) and then replaces it in one rename, so a download
    // cut short leaves the placeholder as it was. True only when the transfer completed.
    bool writeRemoteResourceForFile(const std::string& path, const std::string& destination,
                                    const Progress& progress) override;
    bool resourceExistsRemotely(const std::string&) override { return true; }
    bool isFileUploaded(const std::string& path) override;
    bool isLocalFileUploaded(const std::string& path) override;
    bool isLocalFileUploading(const std::string& path) override;

    // Sharing, answered from the engine's share lists.
    std::optional<fnd::Array> sharesForFolder(const std::string& path) override;
    bool folderIsShared(const std::string& path) override { return sharesForFolder(path).has_value(); }
    std::optional<std::string> shareOwnerNameForFolder(const std::string& path) override;
    bool isShareOwner(const std::string& path) override;

    bool canAddFiles() override { return true; }
    // The engine's admission, then the size limit of the incoming file.
    bool canAddFile(const std::string& path) override;
    void beginDeletingRootFolder(const std::string& path) override;
    void endDeletingRootFolder() override;

    // Usage.
    std::shared_ptr<FileStoreQuotaProtocol> quota() override;
    void setQuota(std::shared_ptr<FileStoreQuotaProtocol> quota) override;
    void removeQuota() override;

    // --- TBSyncManagerDelegate ---
    void tbsyncManagerRegistrationStatusUpdated(std::int32_t status) override;
    void tbsyncManagerWasChanged(TBSyncManager& manager, const std::vector<std::string>& changes) override;
    void tbsyncManagerThumbnailUpdatedForPath(const std::string& path) override;
    void tbsyncManagerPreviewUpdatedForPath(const std::string& path) override;
    bool tbsyncManagerShouldUploadPreview(const std::string& path) override;
    bool tbsyncManagerOptimisedUpload(const std::shared_ptr<TBSyncUpload>& upload, const std::string& outputFile,
                                      const std::string& file, std::function<void(bool)> completion) override;
    TBSyncQuota tbsyncManagerAdjustQuota(const TBSyncQuota& quota,
                                         const std::vector<std::shared_ptr<TBSyncUpload>>& uploadQueue) override;
    TBSyncQuota tbsyncManagerAdjustQuotaForDelete(const TBSyncQuota& quota, const std::string& path) override;
    bool tbsyncManagerIsQuotaExceededForUpload(const std::shared_ptr<TBSyncUpload>& upload,
                                               const std::optional<std::string>& filePath) override;
    void tbsyncManagerQuotaUpdated(const TBSyncQuota& quota) override;
    bool tbsyncManagerSetExtendedAttribute(const std::string& key, const fnd::Value& value,
                                           const std::string& file) override;
    std::optional<fnd::Value> tbsyncManagerGetExtendedAttribute(const std::string& key,
                                                                const std::string& file) override;
    void tbsyncManagerSetFileCreationDate(const std::string& path, fnd::Date date) override;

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
    // "<root>/<relative>" inside the mirror; empty while disconnected or when the path is refused.
    std::string absolute(const std::string& path) const;
    std::string absoluteForWriting(const std::string& path) const;
    std::optional<std::string> rootPath() const;
    // Admission, the parents, the add itself (`add` answers its success), then the engine's event.
    // `add` writes the file to the hidden name it is given; `undo` takes it back from there when it
    // cannot take its place (none: the copy is removed).
    bool addFile(const std::string& path, std::uint64_t incomingSize, const std::function<bool(const std::string&)>& add,
                 const Completion& done, const std::function<void(const std::string&)>& undo = {});
    std::shared_ptr<TBSyncFileStoreDelegate> storeDelegate() const { return delegate_.lock(); }
    void setLastAddFileErrorMessage(std::optional<std::string> message);
    // One look at an item: its absolute path (empty when refused or disconnected), whether it
    // exists and is a folder (through a last link, as isDirectory answers), and the values of its
    // attributes read while it has been as it is now.
    struct AttributeSnapshot;
    struct ItemLook {
        std::string full;
        bool exists = false;
        bool directory = false;
        std::shared_ptr<AttributeSnapshot> snapshot;
    };
    ItemLook lookAt(const std::string& path);
    // The attribute's property-list value, as getExtendedAttribute answers it.
    std::optional<fnd::Value> attributeOf(const ItemLook& item, const std::string& key);
    // Whether the item carries the attribute, whatever its value.
    bool carries(const ItemLook& item, const std::string& key);
    void forgetAttributeSnapshot(const std::string& full);
    std::optional<std::string> textAttribute(const std::string& path, const std::string& key);
    std::optional<bool> boolAttribute(const std::string& path, const std::string& key);
    std::shared_ptr<const gfx::Image> remoteImage(std::optional<std::string> address);
    // This account's e-mail in the account map, read from the file.
    std::optional<std::string> savedEmail() const;
    std::shared_ptr<TBSyncFileStoreQuota> syncQuota();

    std::shared_ptr<TBSyncManager> syncManager_;
    std::string accountID_;
    std::optional<std::string> directory_;
    std::optional<std::string> fsPath_;
    std::weak_ptr<TBSyncFileStoreDelegate> delegate_;
    std::shared_ptr<FileStoreQuotaProtocol> quota_;
    std::optional<std::string> lastAddFileErrorMessage_;
    std::atomic<bool> connected_{false};
    // Guards the fields above, which connecting changes on the main thread while queries run on
    // the loading and media queues.
    mutable std::recursive_mutex lock_;
    // By absolute path; dropped whole when it reaches kMaximumAttributeSnapshots.
    static constexpr std::size_t kMaximumAttributeSnapshots = 16'384;
    std::mutex attributeSnapshotLock_;
    std::unordered_map<std::string, std::shared_ptr<AttributeSnapshot>> attributeSnapshots_;
    // Set and cleared on the upload queue's dispatch queue; read from anywhere.
    mutable std::mutex exportLock_;
    std::shared_ptr<av::AssetExportSession> currentExport_;
};
