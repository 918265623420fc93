#pragma once
// The client of the `Morwenth` sync service, and the transaction log through which local changes
// reach it.
//
// Requests: every operation is one blocking HTTPS request (GET unless it posts JSON) whose reply
// is the service's JSON envelope, read leniently into the reply records. Nothing is retried here.
// The session identifier in the path is the only credential; with none stored, an operation that
// needs one answers its failure result without sending anything. Every argument placed in a path
// is escaped as one path segment, so no text can change the request's structure. The HTTP status
// code is not looked at: an error page is a body like any other. The service's base address is
// the Info.plist value "MorwenthBaseURL" (TAMBLOR_INFO_MorwenthBaseURL overrides it).
//
// Transaction log: the commands of one local change are recorded inside a transaction; ending it
// writes them as one XML property-list file "%f_%i.log" (seconds since 1970, the instance's log
// counter) into the log directory, atomically. The counter continues above the logs already
// there, so a log written right after a restart still sorts after the older ones. A send posts the entries of the given files in
// one request and deletes the files once the service has committed them, so changes survive
// restarts and reach the service once each, in the order the files are listed (oldest first).
//
// Threads: requests run on the caller's thread (the engine's serial request queue). Only
// registrationStatus writes the session fields; they are guarded, so any thread may read them.
// The transaction is guarded too; a send already running makes another answer nothing.

#include "Classes/TBSync/TBSyncFolder.h"
#include "Classes/TBSync/TBSyncRegistrationResponse.h"
#include "Classes/TBSync/TBSyncResponse.h"
#include "Classes/TBSync/TBSyncShare.h"
#include "Classes/TBSync/TBSyncStorageSettingsResponse.h"
#include "Classes/TBSync/TBSyncTransactionPostResponse.h"
#include "Classes/TBSync/TBSyncUserDevice.h"
#include "Classes/TBSync/TBSyncUserSettingsResponse.h"
#include "Classes/TBSync/TBSyncUserStateResponse.h"
#include "Platform/Foundation/URLRequest.h"
#include "Platform/Foundation/Value.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class TBSync {
public:
    static constexpr const char* kBaseURLInfoKey = "MorwenthBaseURL";
    static constexpr double kDefaultTimeout = 60.0;
    // The registration check and the two posts are frequent and must stay short.
    static constexpr double kShortTimeout = 10.0;
    // The longest reply read from the service: a change list of tens of thousands of entries fits;
    // anything longer is refused rather than held in memory.
    static constexpr std::int64_t kMaximumReplyBytes = std::int64_t(32) << 20;

    explicit TBSync(std::string logDir); // initWithLogDir:
    TBSync(const TBSync&) = delete;
    TBSync& operator=(const TBSync&) = delete;

    std::string userSessionID() const;
    void setUserSessionID(std::string id);
    std::string userUDID() const;
    void setUserUDID(std::string id);

    // --- Transport ---------------------------------------------------------------------------------
    // GET with the time-out (0 means 60 s); the whole body, or none when the transfer failed.
    std::optional<fnd::Data> requestURL(const std::string& address, double timeout = 0);
    // Sees every request just before it is sent, on the sending thread (tests read the time-outs).
    using RequestObserver = std::function<void(const fnd::URLRequest&)>;
    void setRequestObserver(RequestObserver observer);

    // --- Requests ----------------------------------------------------------------------------------
    // Never fails: no reply (or an e-mail that is not ASCII) gives status 5 and keeps the session
    // fields; any other body replaces both session fields, with empty values when it lacks them.
    TBSyncRegistrationResponse registrationStatus(const std::string& email);
    // True only when the envelope status is 1.
    bool registerWithEmail(const std::string& email);
    // The storage session; an incomplete one is refused like no reply: every field empty.
    TBSyncStorageSettingsResponse storageSession();
    // The envelopes themselves; an empty one (status 0) when no reply came.
    TBSyncResponse confirmShare(const std::string& code);
    TBSyncResponse confirmDevice(const std::string& code);
    // Status 0 committed, 1 revision mismatch, 3 anything else (no reply included).
    TBSyncTransactionPostResponse postTransactionData(const fnd::Array& entries, const fnd::Array& folderRevisions,
                                                      std::int64_t userRevision);
    std::optional<std::vector<TBSyncFolder>> rootFolders();
    std::optional<TBSyncUserStateResponse> userState();
    std::optional<TBSyncFolder> folder(const std::string& resourceID, bool withContents);
    std::optional<fnd::Array> folderContents(const std::string& resourceID);
    std::optional<fnd::Array> folderLogs(const std::string& resourceID, std::int64_t fromRevision);
    std::optional<fnd::Array> userLogsFromRevision(std::int64_t revision);
    // These three accept any non-zero envelope status.
    std::optional<std::vector<TBSyncShare>> shares();
    std::optional<std::vector<TBSyncUserDevice>> userDevices();
    bool unregisterDevice(const TBSyncUserDevice& device);
    // The settings the service answered with; every field false or 0 when no reply came.
    TBSyncUserSettingsResponse syncUserSettings(const TBSyncUserSettingsResponse& settings);

    // One record per object of the list, in order; other elements are skipped.
    static std::vector<TBSyncShare> parseShares(const fnd::Array& list);
    static std::vector<TBSyncUserDevice> parseDevices(const fnd::Array& list);

    // --- Transaction log ---------------------------------------------------------------------------
    const std::string& transactionLogDir() const { return transactionLogDir_; }
    // True when a new, empty transaction was opened; false when one was open (it stays open).
    bool beginTransaction();
    bool inTransaction() const;
    // A copy of the open transaction's entries; none when none is open.
    std::optional<fnd::Array> transactionLog() const;
    void cancelTransaction();
    // Writes the open transaction to a new log file and closes it. False when none was open or it
    // was empty (it is closed), and when the file could not be written: the transaction then stays
    // open with its entries, so a later end writes them.
    bool endTransaction();

    // Entries: {"command", "params", "resourceID", "parentResourceID", "userInfo"}, each missing
    // one left out.
    static fnd::Value commandParameters(const std::string& command, std::optional<fnd::Array> parameters,
                                        std::optional<std::string> resourceID = std::nullopt,
                                        std::optional<std::string> parentResourceID = std::nullopt,
                                        std::optional<std::string> userInfo = std::nullopt);
    static fnd::Value commandParameter(const std::string& command, std::optional<fnd::Value> parameter,
                                       std::optional<std::string> resourceID = std::nullopt,
                                       std::optional<std::string> parentResourceID = std::nullopt,
                                       std::optional<std::string> userInfo = std::nullopt);
    static fnd::Value command(const std::string& command, std::optional<fnd::Value> parameter) {
        return commandParameter(command, std::move(parameter));
    }
    // The single parameter under "param" instead of "params".
    static fnd::Value commandBinaryParameter(const std::string& command, fnd::Value parameter,
                                             std::optional<std::string> userInfo);

    // Each appends to the open transaction; recording with none open is a programming error.
    void folderCreate(const std::string& folderID, const std::string& name);
    void folderRename(const std::string& folderID, const std::string& newName);
    void folderDelete(const std::string& folderID);
    void resourceRename(const std::string& resourceID, const std::string& newName);
    void resourceDelete(const std::string& resourceID);
    void resourceAdd(const std::string& resourceID, const std::string& filename, const std::string& parentResourceID,
                     const std::string& userInfo, fnd::Dictionary metadata);
    void resourceUploaded(const std::string& resourceID, const std::string& uploadURL, std::int64_t filesize);
    void resourceThumbnailUploaded(const std::string& resourceID, const std::string& uploadURL);
    void resourcePreviewUploaded(const std::string& resourceID, const std::string& uploadURL);
    void shareInvite(const std::string& email, const std::string& folderID);
    // Without an e-mail the user leaves someone else's folder.
    void shareRevoke(const std::optional<std::string>& email, const std::string& folderID);
    void sharePermissionChange(const std::string& email, const std::string& folderID, std::int32_t permission);
    void userRegisterPushToken(const fnd::Data& token);
    // Four entries, in this order: e-mail and push notifications, video and photo quality.
    void saveUserSettings(const TBSyncUserSettingsResponse& settings);
    // The token's text: its bytes as lower-case hex, that text's bytes in Base64.
    static std::string pushTokenText(const fnd::Data& token);

    // Full paths of the log files now in the directory, oldest first: by the time and then the
    // counter in their names, read as numbers (names that do not parse come last).
    std::vector<std::string> logFiles() const;
    // The entries of the files, file after file; a file that cannot be read adds none.
    static fnd::Array logContentsForLogFiles(const std::vector<std::string>& paths);
    // Takes out of the waiting log files the entries `applied` picks (a file left empty goes), and
    // says how many went: entries the service took before this device heard its answer.
    std::size_t forgetEntries(const std::function<bool(const fnd::Value&)>& applied);
    // Posts the entries of the files in one request; on status 0 deletes the files and lists the
    // entries as committed. No entries: status 2. A file that yields no entries is renamed aside
    // ("<name>.bad") so it is neither lost nor sent again. None while another send runs.
    std::optional<TBSyncTransactionPostResponse> sendTransactionLogs(const std::vector<std::string>& paths,
                                                                     const fnd::Array& folderRevisions,
                                                                     std::int64_t userRevision);

private:
    std::string baseAddress() const;
    // The session identifier escaped for a path, or none (after logging) when none is stored.
    std::optional<std::string> sessionPathSegment() const;
    std::optional<fnd::Data> send(fnd::URLRequest request);
    // The envelope of a GET "<base>/user/<session><path>", or none when there is no session or
    // no body.
    std::optional<TBSyncResponse> userRequest(const std::string& path, double timeout = 0);
    std::optional<fnd::Data> post(const std::string& address, const fnd::Value& body, double timeout);
    void record(fnd::Value entry);

    mutable std::mutex sessionMutex_;
    std::string userSessionID_;
    std::string userUDID_;

    std::mutex observerMutex_;
    RequestObserver requestObserver_;

    mutable std::mutex transactionMutex_;
    std::optional<fnd::Array> transactionLog_;
    std::string transactionLogDir_;
    int logCounter_ = 0;          // guarded by transactionMutex_
    bool logCounterSeeded_ = false; // guarded by transactionMutex_
    std::atomic<bool> sending_{false};
};
