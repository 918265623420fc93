#pragma once
// The engine of the `Morwenth` sync service, one per process: this device's registration with the
// service, the serial queue every service request runs on, the storage session with its
// object-storage client, the usage figures and the upload queue. The account's sync file store is
// its delegate and hands it the e-mail address and, once registered, the sync folder.
//
// Keeping the sync folder in step: the store reports each local change, which becomes a command of
// a transaction log sent 5 s after the last change; the change check polls the service and replays
// its user log (root folders) and folder logs (files) into the sync folder; shares and the
// service's notifications of new shares and devices are handled here too. Sources:
// TBSyncManager+Transactions.cpp, +Changes.cpp and +Shares.cpp.
//
// Registration status: 0 not checked since launch, 1 not registered, 2 registering, 3 waiting for
// the user's confirmation by e-mail, 4 registered, 5 service unavailable, 6 denied, 7 registration
// just completed (reported, then replaced by 4 in the same step). While the status is 3 or 5 a
// check runs every 10 s until the service answers "registered".
//
// Threads: requests run one after another on the request queue and their completions on the main
// thread; timers, reachability and publication of the usage figures run on the main thread. The
// status and the running flags are atomic; the storage session and its client are swapped
// together under one lock, so a caller on any thread sees a matching pair; the service's usage
// figures, the user state, the registration reply and the share lists are guarded too, and so
// are the two id maps; store events on any thread test, record and end the open transaction under
// one lock. Replays run on the request queue.
//
// Failures: requests that get no usable answer leave status 5 (retried by the timer). Storage
// fetches answer none rather than an error page; with no delegate connected, metadata reads answer
// none and writes NO.

#include "Classes/TBSync/TBSync.h"
#include "Classes/TBSync/TBSyncQuota.h"
#include "Classes/TBSync/TBSyncUploader.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Value.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace fnd {
class Reachability;
}
namespace svc {
class S3Client;
}

// Posted by the store when it heard of a new registration status; object: the engine.
inline constexpr const char* kTBSyncRegistrationStatusUpdated = "kTBSyncRegistrationStatusUpdated";
// The share lists changed; object: the engine. Main thread.
inline constexpr const char* kTBSyncManagerFolderSharesUpdated = "kTBSyncManagerFolderSharesUpdated";

class TBSyncManager;

// What the engine asks of the account's sync file store. All required.
class TBSyncManagerDelegate {
public:
    virtual ~TBSyncManagerDelegate() = default;

    // On the request queue (7, and 4 right after it) or on the main thread.
    virtual void tbsyncManagerRegistrationStatusUpdated(std::int32_t status) = 0;
    // Relative paths ("/" for everything); on the request queue or the main thread.
    virtual void tbsyncManagerWasChanged(TBSyncManager& manager, const std::vector<std::string>& changes) = 0;
    virtual void tbsyncManagerThumbnailUpdatedForPath(const std::string& path) = 0;
    virtual void tbsyncManagerPreviewUpdatedForPath(const std::string& path) = 0;
    virtual bool tbsyncManagerShouldUploadPreview(const std::string& path) = 0;
    // Writes a smaller copy of `file` to `outputFile` and calls `completion`; the upload queue's thread.
    virtual bool tbsyncManagerOptimisedUpload(const std::shared_ptr<TBSyncUpload>& upload,
                                              const std::string& outputFile, const std::string& file,
                                              std::function<void(bool)> completion) = 0;
    // Usage plus the estimate of the queued file uploads; under the upload queue's lock.
    virtual TBSyncQuota tbsyncManagerAdjustQuota(const TBSyncQuota& quota,
                                                 const std::vector<std::shared_ptr<TBSyncUpload>>& uploadQueue) = 0;
    virtual TBSyncQuota tbsyncManagerAdjustQuotaForDelete(const TBSyncQuota& quota, const std::string& path) = 0;
    virtual bool tbsyncManagerIsQuotaExceededForUpload(const std::shared_ptr<TBSyncUpload>& upload,
                                                       const std::optional<std::string>& filePath) = 0;
    // Main thread.
    virtual void tbsyncManagerQuotaUpdated(const TBSyncQuota& quota) = 0;
    virtual bool tbsyncManagerSetExtendedAttribute(const std::string& key, const fnd::Value& value,
                                                   const std::string& file) = 0;
    virtual std::optional<fnd::Value> tbsyncManagerGetExtendedAttribute(const std::string& key,
                                                                        const std::string& file) = 0;
    virtual void tbsyncManagerSetFileCreationDate(const std::string& path, fnd::Date date) = 0;
};

class TBSyncManager : public TBSyncUploaderDelegate, public std::enable_shared_from_this<TBSyncManager> {
public:
    enum Status : std::int32_t {
        StatusNotChecked = 0,
        StatusNotRegistered = 1,
        StatusRegistering = 2,
        StatusAwaitingConfirmation = 3,
        StatusRegistered = 4,
        StatusUnavailable = 5,
        StatusDenied = 6,
        StatusJustCompleted = 7,
    };
    static constexpr double kRegistrationCheckInterval = 10;
    static constexpr double kChangesCheckInterval = 10;
    static constexpr double kQuotaPublishDelay = 0.1;
    static constexpr int kSignedURLLifetime = 3600;
    static constexpr double kResourceTimeout = 60;
    // The largest thumbnail or preview read from the storage or the service.
    static constexpr std::int64_t kMaximumResourceBytes = std::int64_t(16) << 20;
    // Badge and alert, no sound.
    static constexpr unsigned kRemoteNotificationTypes = 5;
    static constexpr const char* kQuotaExceededReason = "You have exceeded your Morwenth Quota";
    static constexpr const char* kUnreachableReason = "Morwenth is currently unreachable.";

    static TBSyncManager& sharedInstance();
    static std::shared_ptr<TBSyncManager> sharedPointer();
    // Ends the engine's work as the application does when it ends: its timers and its network
    // monitor stop, no request is queued any more, the uploader stops (TBSyncUploader::stop) and the
    // requests already queued run to their end and completion, however long that takes, the main
    // loop turning meanwhile. Nothing when no engine was made. Main thread.
    static void stop();
    // stop(), and the engine is let go; the next use makes a new one.
    static void resetForTesting();

    struct Private {};
    explicit TBSyncManager(Private);
    ~TBSyncManager() override;
    TBSyncManager(const TBSyncManager&) = delete;
    TBSyncManager& operator=(const TBSyncManager&) = delete;

    // --- Request queue -------------------------------------------------------------------------------
    // Runs `request` with the client on the request queue, then `onComplete` with its result on the
    // main thread. A request answering nothing (void) gives a completion without arguments.
    template <class Request, class Complete>
    void syncRequest(Request request, Complete onComplete);

    // --- Registration --------------------------------------------------------------------------------
    void checkRegistrationStatus(std::function<void(std::int32_t)> completion = {});
    void registerEmail(const std::string& email);
    // Asks the service (on the request queue) to drop this device's registration.
    void unregisterThisDevice();
    void startRegistrationCheck();
    void stopRegistrationCheck();
    bool registrationCheckRunning() const { return registrationTimer_ != nullptr; }
    // Takes in what a registration reply carries. `settingsSettledWhenAsked` is the count of the
    // user's settings changes when the reply was asked for, if the service held every one of them
    // then (settledSettingsChanges); without it the reply's settings are older than this device's.
    void postRegistrationSetup(std::int32_t previousStatus,
                               std::optional<std::uint64_t> settingsSettledWhenAsked);
    void updateRegistrationStatusWithNotification(std::int32_t status);

    std::int32_t registrationStatus() const { return registrationStatus_; }
    bool isRegistered() const { return registrationStatus_ == StatusRegistered; }
    std::optional<std::string> email() const;
    void setEmail(std::optional<std::string> email);
    std::optional<TBSyncRegistrationResponse> currentRegistration() const;
    TBSyncUserSettingsResponse userSettings() const;
    // A change the user made here: it stands over what the service answers until it has reached it.
    void setUserSettings(TBSyncUserSettingsResponse settings);
    std::optional<TBSyncUserStateResponse> userState() const;
    TBSync& sync() { return *sync_; }
    const std::string& systemDirectory() const { return systemDirectory_; }
    std::shared_ptr<TBSyncManagerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TBSyncManagerDelegate> delegate);
    std::optional<std::string> baseDirectory() const;
    void setBaseDirectory(std::optional<std::string> path);
    // The transaction logs in the system folder become those of the user `userUDID`: logs another
    // registration left there are parked in ".waiting/<its user id>/" until it is back, and the
    // user's own parked logs return. Logs of one registration are never sent under another: false
    // when the folder's logs could not be made the user's.
    bool settleLogsFor(const std::string& userUDID);
    // The user whose logs the system folder holds ("" when not known yet).
    std::string logsOwner() const;
    // None until the base directory was first set.
    std::shared_ptr<TBSyncUploader> uploader() const;

    void applicationDidBecomeActive();
    void debugFolders() {}
    void debugDirectory(const std::string&, int) {}

    // --- Metadata of the sync folder's items ---------------------------------------------------------
    // Paths are relative to the sync folder, without a leading "/"; "/" is the sync folder itself.
    static constexpr const char* kDateFormat = "yyyy-MM-dd'T'HH:mm:ss.SSSZZZ";
    // A date the service wrote in kDateFormat; nothing for a text that is none.
    static std::optional<fnd::Date> dateFromServiceText(std::string_view text);
    static std::string generateNewResourceID();
    // None for hidden names (a last component starting with ".").
    std::optional<std::string> resourceIDForFolder(const std::string& path);
    void setResourceID(const std::string& resourceID, const std::string& path);
    std::int64_t revisionForFolder(const std::string& path);
    void setRevision(std::int64_t revision, const std::string& path);
    void setPermission(std::int32_t permission, const std::string& path);
    void setIsOwner(bool owner, const std::string& path);
    void setOwnerName(const std::string& name, const std::string& path);
    void setOwnerUDID(const std::string& udid, const std::string& path);
    // The stored "permission"; without one 15 for a folder the user owns, else 0.
    std::int32_t permissionsForDirectory(const std::string& path);
    bool isOwnerOfDirectory(const std::string& path);
    std::optional<std::string> ownerNameForDirectory(const std::string& path);
    // The item's "owner_udid" is the user's; also when no registration is known.
    bool isOwnerOfFile(const std::string& path);
    // The "revision" of the sync folder itself; 0 while there is none.
    std::int64_t revisionForUser();
    void setRevisionForUser(std::int64_t revision);
    std::optional<fnd::Value> metaDataValueForKey(const std::string& key, const std::string& file) {
        return getExtendedAttribute(key, file);
    }
    bool setMetaDataValue(const fnd::Value& value, const std::string& key, const std::string& file) {
        return setExtendedAttribute(key, value, file);
    }
    bool setMetaDataAttributes(const fnd::Dictionary& attributes, const std::string& file);
    // "<sync folder>/<path>" ("" while there is no sync folder).
    std::string fullPathForFile(const std::string& path) const;
    std::string relativePathForFullPath(const std::string& fullPath) const;
    static std::string baseFolderForPath(const std::string& path);
    static std::string pathWithoutBaseFolder(const std::string& path);
    static std::string parentDirectoryForFile(const std::string& path);
    // {"id", "revision"} of every root folder that has an id.
    fnd::Array folderRevisions();

    // --- Local changes (store events), on the store operation's thread -------------------------------
    // One lock spans the test for an open transaction, the recording and the end, so events from
    // two threads never end each other's transaction half-way; an event inside an open bracket
    // joins it. Every event is recorded even while unregistered or offline.
    bool beginFolderTransactions();
    // Writes the transaction's log and sends the logs 5 s later (cancelling a pending send or retry);
    // false when no log was written.
    bool endFolderTransactions();
    bool inFolderTransaction() const;
    void folderCreated(const std::string& path);
    void folderDeleted(const std::string& path);
    void folderRenamed(const std::string& path, const std::string& newPath);
    void folderAddedFile(const std::string& path, bool isVideo);
    void folderDeletedFile(const std::string& path);
    void folderRenamedFile(const std::string& path, const std::string& newPath);
    void folderUpdatedThumbnail(const std::string& thumbnailPath, const std::string& file);
    void folderUpdatedPreview(const std::string& previewPath, const std::string& file);
    void setDeletingRootFolder(const std::optional<std::string>& path);
    std::optional<std::string> deletingRootFolder() const;
    bool isDeletingSharedFolder() const { return isDeletingSharedFolder_; }
    void queueForUpload(const std::string& path);
    void processTransactions(const fnd::Array& transactions);
    // The engine's own files in the system folder, beside the mirrors.
    static constexpr const char* kUploadQueueFile = "upload.queue";
    static constexpr const char* kLogsOwnerFile = "logs.owner";
    static constexpr const char* kAccountsFile = "tbSyncAccounts";
    // A user id names the user's mirror and parked logs in the system folder: a plain, visible
    // name that is none of the engine's own files there.
    static bool isUsableUserID(const std::string& userUDID);
    // On an added file from before it is placed until its add is logged: "add_pending", 1 for a
    // photo, 2 for a video.
    static constexpr const char* kAddPendingAttribute = "add_pending";
    static constexpr std::int64_t kAddPendingPhoto = 1;
    static constexpr std::int64_t kAddPendingVideo = 2;
    // At start and after each check that finds the device registered, what a process killed
    // mid-add or mid-upload left half done is finished: an added
    // file never logged is added (or its add logged again), and an item added here and not yet
    // uploaded whose upload is missing from the queue is queued again.
    void recoverLocalAdds();
    // Around an add from before its file is placed until the engine has heard of it
    // (folderAddedFile): recoverLocalAdds leaves such a file to the add under way, on whatever
    // thread it runs.
    // What an add on this device writes on its item besides its id ("downloaded", "local",
    // "owner_udid"), and the id's place in the cache.
    void markAddedHere(const std::string& path, const std::string& resourceID);
    void localAddBegins(const std::string& path);
    void localAddEnded(const std::string& path);
    // Ids of the items the saved and open logs hold a `command` for.
    std::set<std::string> pendingResourceIDs(const std::string& command);

    // --- Sending the transaction logs ----------------------------------------------------------------
    static constexpr double kTransactionLogSendDelay = 5.0;
    static constexpr double kTransactionLogRetryDelay = 10.0;
    static constexpr int kMaxRevisionMismatchRounds = 100;
    static constexpr const char* kTransactionLogTimerTick = "transactionLogTimerTick";
    // Sends now, while unpaused and registered; a failure retries 10 s later.
    void transactionLogTimerTick() { transactionLogSync(); }
    void transactionLogSync(std::function<void(const fnd::Array& committed)> completion = {});
    bool syncingTransactionLog() const { return syncingTransactionLog_; }
    void syncUserSettings();

    // --- Remote changes (request queue unless said) --------------------------------------------------
    static constexpr double kDefaultChangesCheckRate = 60;
    // Main thread: polls the user state at the service's rate (always when forced).
    void changesCheckTimerTick(bool force = false);
    void checkForChanges(bool forced) { changesCheckTimerTick(forced); }
    bool applicationIsFocused() const { return applicationIsFocused_; }
    void setApplicationIsFocused(bool focused);
    std::optional<double> lastChangesCheck() const;
    void syncUserState(const TBSyncUserStateResponse& state) { syncUserState(state, false); }
    void syncUserState(const TBSyncUserStateResponse& state, bool ignoreTransactionCheck);
    void syncUserToRevision(std::int64_t revision);
    // False when the log could not be fetched.
    bool updateUserItemsFromRevision(std::int64_t revision);
    void createUserFolders(const std::vector<TBSyncFolder>& folders);
    void createUserFolder(const TBSyncFolder& folder);
    void createFolderItems(const fnd::Array& items, const std::optional<std::string>& path);
    void syncRootFolders(const std::vector<TBSyncFolder>& revisions);
    std::vector<std::string> updateFolderItemsForPath(const std::string& folder);
    std::vector<std::string> updateFolderItemsForFolderPath(const std::string& folder, const std::string& resourceID,
                                                            std::int64_t revision);
    void updateFolderRevisions(const std::vector<TBSyncFolder>& revisions);
    // The item that carries the id now: a remembered path only while its "resourceID" still says
    // so, else found by walking `startFolder` (the sync folder when none).
    std::optional<std::string> filePathForResourceID(const std::string& resourceID,
                                                     const std::optional<std::string>& startFolder);
    // "photo 1.jpg", "photo 2.jpg", ... beside "photo.jpg": the first that does not exist.
    std::string freeFileName(const std::string& path);
    // Items of the service's log meet this device's changes not sent yet, which the service will
    // take after them: by the service's order, a name goes to the change it took first, and the
    // later one gets a free name beside it. An item whose own change is still to be sent steps
    // aside here (the rename recorded, so the service ends with the same names); an item whose
    // change the service took later gets its free name from every device alike. A rename of an
    // item this device renamed too is passed over: its own comes later. An add or an upload report
    // of this device the service's log already holds was taken before a kill cut its answer off;
    // it leaves the waiting logs instead of being applied twice.
    struct PendingChanges {
        std::set<std::string> added;
        std::set<std::string> renamed;
        std::set<std::string> reported;
        bool changed(const std::string& resourceID) const {
            return added.count(resourceID) != 0 || renamed.count(resourceID) != 0;
        }
    };
    void stepAside(const std::string& path, PendingChanges& pending);
    // "Trip", "Trip 1", "Trip 1 2", ...: the first that does not exist.
    std::string uniqueNameForPath(const std::string& path, bool isFullPath, const std::string& resourceID = {});
    void refreshFolderIDCacheMap();
    std::map<std::string, std::string> folderIDCacheMap() const;
    void checkForUpdates(std::function<void(TBSyncManager&)> completion = {});
    // A name from the service is used only as one path component of its own.
    static bool isSafeName(const std::string& name);

    // --- Shares and remote notifications -------------------------------------------------------------
    static constexpr const char* kNewShareTitle = "Folder Shared";
    static constexpr const char* kNewShareButton = "Accept";
    static constexpr const char* kNewDeviceTitle = "New Device";
    static constexpr const char* kNewDeviceButton = "Allow";
    static constexpr const char* kPromptCancelButton = "Cancel";
    // Installs the lists (on the main thread) and posts kTBSyncManagerFolderSharesUpdated; a list
    // not given leaves them.
    void syncFolderShares(const std::optional<std::vector<TBSyncShare>>& shares);
    void syncFolderShares(const std::vector<TBSyncShare>& shares) {
        syncFolderShares(std::optional<std::vector<TBSyncShare>>(shares));
    }
    // Share lists by root folder id: others' members of this user's folders, and folders joined.
    std::map<std::string, std::vector<TBSyncShare>> folderShares() const;
    std::map<std::string, std::vector<TBSyncShare>> folderJoins() const;
    void setFolderShares(std::map<std::string, std::vector<TBSyncShare>> shares);
    void setFolderJoins(std::map<std::string, std::vector<TBSyncShare>> joins);
    std::optional<std::vector<TBSyncShare>> sharesForFolder(const std::string& path);
    std::optional<TBSyncShare> joinForFolder(const std::string& path);
    void inviteUser(const std::string& email, const std::string& folder);
    void revokeShare(const TBSyncShare& share);
    void updateSharePermissions(const TBSyncShare& share);
    // Main thread: fetches the lists when registered.
    void checkFolderShares();
    bool sharesNeedRefresh() const { return sharesNeedRefresh_; }
    void setSharesNeedRefresh(bool refresh) { sharesNeedRefresh_ = refresh; }
    // Main thread. A confirmation given before the device is registered waits until it is.
    void handlePushNotificationNewShare(const std::string& code, const std::string& message);
    void handlePushNotificationNewRegistration(const std::string& code, const std::string& message);
    std::size_t pendingConfirmations() const { return pendingConfirmations_.size(); }

    // --- Metadata through the delegate -------------------------------------------------------------------
    bool setExtendedAttribute(const std::string& key, const fnd::Value& value, const std::string& file);
    std::optional<fnd::Value> getExtendedAttribute(const std::string& key, const std::string& file);

    // --- Storage ---------------------------------------------------------------------------------------
    // Adopts a complete session and builds its client; none (or an incomplete one) keeps the old.
    void setNewStorageSession(const std::optional<TBSyncStorageSettingsResponse>& session);
    std::optional<TBSyncStorageSettingsResponse> storageSettings() const;
    std::shared_ptr<const svc::S3Client> amazonClient() const;
    // Fetches a session on the request queue and adopts it.
    void storageSessionRefresh();
    // An address the device can fetch: a pre-signed GET for https addresses on the storage host,
    // the download token for the service's own host (with the service's scheme); empty (and a
    // logged refusal) for any other address, a file or a machine on the local network among them.
    // Addresses without a scheme are https.
    std::string storageResourceSignedURL(const std::string& address) const;
    // The body of a 2xx answer of at most kMaximumResourceBytes, or none; an "expired" refusal
    // renews the session once and retries.
    std::optional<fnd::Data> storageResource(const std::string& address) {
        return storageResource(address, false);
    }
    std::optional<fnd::Data> storageResource(const std::string& address, bool ignoreExpiryCheck);
    std::optional<fnd::Data> storageResourceGet(const std::string& address) const;
    // The storage provider's host ("MorwenthStorageHost"), with ":port" when it has one.
    static std::string storageHost();

    // --- Reachability ----------------------------------------------------------------------------------
    void reachabilityChanged();
    bool paused() const { return paused_; }
    void setPaused(bool paused) { paused_ = paused; }
    bool serviceAvailable() const;

    // --- Usage -----------------------------------------------------------------------------------------
    TBSyncQuota quota() const;
    TBSyncQuota serverQuota() const;
    void setServerQuota(const TBSyncQuota& quota);
    bool quotaExceeded() const;
    bool folderCanAddFile(const std::string& path, std::string* reason);
    void quotaUpdated();
    void quotaUpdatedFromServer();
    void alertQuotaChange();

    // --- Push -----------------------------------------------------------------------------------------
    // Records the token for the service (sent with the next transaction logs).
    void didRegisterForPushNotification(const fnd::Data& deviceToken);
    // Main thread: "new_share" and "new_registration" prompt; other types are ignored.
    void handlePushNotification(const fnd::Dictionary& userInfo);
    std::optional<fnd::Data> deviceToken() const;
    // Every payload handed over, for tests.
    std::vector<fnd::Dictionary> pushNotifications() const;

    // --- TBSyncUploaderDelegate -------------------------------------------------------------------------
    void uploaderUploadStarted(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>& upload) override;
    void uploaderUploadProgressUpdated(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>&) override {}
    void uploaderUploadEnded(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>& upload) override;
    bool uploaderWriteOptimisedFile(TBSyncUploader& uploader, const std::string& outputPath,
                                    const std::shared_ptr<TBSyncUpload>& upload,
                                    std::function<void(bool optimised)> completion) override;
    bool uploaderUploadIsQuotaExceededForFile(TBSyncUploader& uploader, const std::shared_ptr<TBSyncUpload>& upload,
                                              const std::optional<std::string>& path) override;
    void uploaderNeedsAuthorization(TBSyncUploader& uploader, std::function<void()> completion) override;
    std::string uploaderSecretKey(TBSyncUploader& uploader) override;
    std::string uploaderAccessKey(TBSyncUploader& uploader) override;
    std::string uploaderSessionToken(TBSyncUploader& uploader) override;
    bool uploaderMaySend(TBSyncUploader& uploader, const TBSyncUpload& upload) override;
    bool uploaderUploadAlreadyEnded(TBSyncUploader& uploader, const TBSyncUpload& upload) override;

    // The request queue (tests wait for it to drain).
    const std::shared_ptr<fnd::DispatchQueue>& requestQueue() const { return requestQueue_; }

private:
    struct StorageSession {
        TBSyncStorageSettingsResponse settings;
        std::shared_ptr<const svc::S3Client> client;
    };

    void start();
    void teardown();
    void stopWork();
    void stopTimers();
    // Runs `work` on the main thread: at once when already there.
    static void onMainThread(std::function<void()> work);
    std::shared_ptr<const StorageSession> storage() const;
    void applyRegistration(const TBSyncRegistrationResponse& reply, std::int32_t previousStatus,
                           std::optional<std::uint64_t> settingsSettledWhenAsked);
    // The count of settings changes made here, when the service holds all of them.
    std::optional<std::uint64_t> settledSettingsChanges() const;
    std::uint64_t loggedSettingsChanges() const;
    // The service took a log sent when `logged` settings changes were in logs.
    void settingsChangesTaken(std::uint64_t logged);
    // The service's settings, taken when no change was made here since `settledWhenAsked`.
    void takeServiceSettings(const TBSyncUserSettingsResponse& settings,
                             std::optional<std::uint64_t> settledWhenAsked);
    void reportStatus(std::int32_t status);
    void setCurrentRegistration(std::optional<TBSyncRegistrationResponse> reply);
    // Records with `record` into the open transaction, or into one opened and ended here.
    // True when the entries went into a log file here (no transaction was open before).
    bool recordInTransaction(const std::function<void(TBSync&)>& record);
    // Records the upload's "...uploaded" entry into `log`'s open transaction.
    static void recordUploaded(TBSync& log, TBSyncUpload& upload);
    void scheduleTransactionLogSend(double delay);
    // Records the add of the item `path` under `resourceID`.
    void recordAdd(const std::string& path, const std::string& resourceID, bool isVideo);
    // Builds an upload of the item (type 0, 1 or 2) from `source` and queues it.
    void queueUpload(const std::string& file, const std::string& source, const std::string& relativePath, int type);
    // Remembered ids follow a move of `from` (and what lies below it) to `to`; `to` empty drops them.
    void moveCachedPaths(const std::string& from, const std::string& to);
    // A root folder of the service's logs renamed to the first free name like `wanted` (an unusable
    // name is skipped and logged); answers the folder's name afterwards.
    std::string renameRootFolder(const std::string& name, const std::string& wanted, const std::string& resourceID);
    // A root folder of the service's logs removed, with what was cached of it.
    void removeRootFolder(const std::string& name, const std::string& resourceID);
    std::optional<std::string> cachedPath(const std::string& resourceID);
    void cachePath(const std::string& resourceID, const std::string& path);
    void promptConfirmation(bool share, const std::string& code, const std::string& message);
    void confirm(bool share, const std::string& code);
    void runPendingConfirmations();

    std::shared_ptr<fnd::DispatchQueue> requestQueue_;
    std::atomic<bool> stopped_{false}; // stop() ran: no request is queued any more
    std::shared_ptr<fnd::Timer> registrationTimer_;   // main thread
    std::shared_ptr<fnd::Timer> transactionLogTimer_; // never scheduled
    std::shared_ptr<fnd::Timer> changesCheckTimer_;
    std::atomic<bool> syncingUserState_{false};
    std::atomic<bool> checkingChanges_{false};
    std::atomic<bool> syncingTransactionLog_{false};
    std::atomic<bool> checkingRegistrationStatus_{false};
    std::atomic<bool> sharesNeedRefresh_{true};
    std::optional<std::string> email_;
    std::unique_ptr<TBSync> sync_;
    std::string systemDirectory_;
    TBSyncUserSettingsResponse userSettings_;
    // The user's settings changes, counted as they are made, as they go into a log and as the
    // service takes a log holding them (stateMutex_). A registration reply asked for before the
    // service took the last of them carries older settings than the ones shown.
    struct SettingsChanges {
        std::uint64_t made = 0;
        std::uint64_t logged = 0;
        std::uint64_t taken = 0;
    } settingsChanges_;
    TBSyncQuota serverQuota_;
    std::shared_ptr<const StorageSession> storage_;
    std::weak_ptr<TBSyncManagerDelegate> delegate_;
    std::optional<std::string> baseDirectory_;
    std::atomic<bool> applicationIsFocused_{false};
    std::optional<TBSyncUserStateResponse> userState_;
    std::map<std::string, std::string> folderIDCacheMap_;
    bool uploadAfterServerConfirmation_ = false;
    std::atomic<std::int32_t> registrationStatus_{StatusNotChecked};
    std::map<std::string, std::string> resourceIDCacheMap_;
    std::map<std::string, std::vector<TBSyncShare>> folderJoins_;
    std::map<std::string, std::vector<TBSyncShare>> folderShares_;
    std::atomic<bool> paused_{false};
    std::optional<TBSyncRegistrationResponse> currentRegistration_;
    std::shared_ptr<TBSyncUploader> uploader_;

    std::optional<std::string> deletingRootFolder_;
    std::atomic<bool> isDeletingSharedFolder_{false};
    std::optional<double> lastChangesCheck_; // on the clock's time line
    std::vector<std::pair<bool, std::string>> pendingConfirmations_; // main thread: (share?, code)

    std::optional<fnd::Data> deviceToken_;
    std::vector<fnd::Dictionary> pushNotifications_;
    std::shared_ptr<fnd::Reachability> reachability_;

    // One lock for the plain fields above that several threads touch (e-mail, settings, user
    // state, registration reply, share lists, base directory, uploader, push records); the storage
    // session and the service's usage figures have their own, as they are read on hot paths.
    mutable std::mutex stateMutex_;
    mutable std::mutex storageMutex_;
    mutable std::mutex quotaMutex_;
    // The two id maps, read and changed by store events and by the request queue.
    mutable std::mutex cacheMutex_;
    // Around each test-record-end of the open transaction (recursive: an event's helpers record too).
    // Taken after the uploader's queue lock, never before it.
    mutable std::recursive_mutex transactionMutex_;
    // Under transactionMutex_: the adds under way; while recoverLocalAdds runs, every add that was
    // under way at any moment since it began; whether the marks of adds a killed process logged
    // are gone from the mirror (see settleLoggedAddMarks).
    std::set<std::string> addsUnderway_;
    std::optional<std::set<std::string>> addsSeenDuringRecovery_;
    bool loggedAddMarksSettled_ = false;
    // Takes the add marks off the items whose adds the entries hold; under transactionMutex_.
    void removeAddMarks(const fnd::Array& entries);
    // Before any log can leave the waiting logs, the marks of the adds they hold go: a process
    // killed between logging an add and removing its mark leaves both, and recoverLocalAdds would
    // otherwise take an add sent since for one never logged, and log it a second time.
    void settleLoggedAddMarks();
    // Takes the entries (command, id, first parameter) the service's logs show it holds already out
    // of the waiting logs.
    void forgetTakenEntries(const std::set<std::tuple<std::string, std::string, std::string>>& taken);
};

template <class Request, class Complete>
void TBSyncManager::syncRequest(Request request, Complete onComplete) {
    using Result = std::invoke_result_t<Request&, TBSync&>;
    if (stopped_) return;
    std::weak_ptr<TBSyncManager> weak = weak_from_this();
    // The engine outlives its queue's work (its teardown drains the queue), so the request may
    // use the client directly; the completion finds the engine through the weak reference.
    TBSync* client = sync_.get();
    requestQueue_->async([weak, client, request = std::move(request), onComplete = std::move(onComplete)]() mutable {
        if constexpr (std::is_void_v<Result>) {
            request(*client);
            fnd::performOnMainThread([weak, onComplete = std::move(onComplete)]() mutable {
                if (auto alive = weak.lock()) onComplete();
            });
        } else {
            auto result = std::make_shared<Result>(request(*client));
            fnd::performOnMainThread([weak, result, onComplete = std::move(onComplete)]() mutable {
                if (auto alive = weak.lock()) onComplete(std::move(*result));
            });
        }
    });
}
