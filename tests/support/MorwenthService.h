#pragma once
// A stand-in for the `Morwenth` sync service on 127.0.0.1, over HTTPS with a certificate made
// for it by openssl (or plain HTTP), speaking the service's whole request set byte for byte and
// keeping the state behind it: users, devices and their registrations, sessions, storage
// sessions, user and folder revisions with their logs, folders with their listings, shares,
// settings and usage.
//
// Posted transactions are applied in order and become log entries for the other devices: the
// first of "params" becomes "param", the metadata of "add" becomes "values", and the poster's
// user identifier "user_udid". A post whose revisions lag the service's is answered
// REVISION_MISMATCH and changes nothing.
//
// Test hooks confirm or deny registrations, accept shares, collect pushes, force mismatches,
// expire storage sessions, fail, answer or stall chosen requests, and read the request log.
// Every member is thread-safe: requests are served on the server's own threads.

#include "support/HTTPTestServer.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class MorwenthService {
public:
    struct Options {
        bool tls = true;
        int port = 0; // 0: one the system chooses
        // Points this process's sync client at the service (TAMBLOR_INFO_MorwenthBaseURL) and
        // trusts only its certificate, both undone when the service ends.
        bool configureProcess = true;
    };

    // One request as it arrived: the method, the target exactly as sent (path and query, still
    // escaped) and the body.
    struct Request {
        std::string method;
        std::string target;
        std::string body;
    };

    // A push the service sent to a device (by its registered token, empty when it has none).
    struct Push {
        std::string deviceID;
        std::string token;
        std::string payload; // JSON: {"source": "morwenth", "type", "code", "message"}
    };

    enum class Failure {
        HTMLPage,       // a 500 with an HTML body, before anything is applied
        EmptyBody,      // a 200 with no body
        Drop,           // the connection closes without an answer
        AfterCommit,    // a post is applied, then answered with a 500 HTML page
    };

    MorwenthService() : MorwenthService(Options{}) {}
    explicit MorwenthService(Options options);
    ~MorwenthService();
    MorwenthService(const MorwenthService&) = delete;
    MorwenthService& operator=(const MorwenthService&) = delete;

    // "https://127.0.0.1:PORT" (or http).
    std::string baseURL() const;
    int port() const { return port_; }
    // The PEM certificate clients must trust (empty over plain HTTP).
    const std::string& certificatePath() const { return certificate_; }
    void stop();

    // --- Request log -------------------------------------------------------------------------------
    std::vector<Request> requests() const;
    void clearRequests();

    // --- State a test sets up or reads ----------------------------------------------------------------
    // Registers the device for the user at once (making the user when new); answers the session.
    std::string registerDevice(const std::string& email, const std::string& deviceID,
                               const std::string& deviceName = "Device");
    // The registration of a device that asked to register; false when none waits.
    bool confirmRegistration(const std::string& email, const std::string& deviceID);
    bool denyRegistration(const std::string& email, const std::string& deviceID);
    // The code a waiting registration or share invitation would be confirmed with ("" if none).
    std::string registrationCode(const std::string& email, const std::string& deviceID) const;
    std::string shareCode(const std::string& email, const std::string& folderID) const;
    // The invited user accepts the invitation to the folder; false when there is none.
    bool acceptShare(const std::string& email, const std::string& folderID);
    // The user's identifier at the service, "" for an unknown user.
    std::string userUDID(const std::string& email) const;
    std::int64_t userRevision(const std::string& email) const;
    std::int64_t folderRevision(const std::string& folderID) const;
    // Every transaction entry the service applied for the user, in the order applied (JSON text
    // of each entry as posted).
    std::vector<std::string> appliedEntries(const std::string& email) const;
    // A folder of the user made directly at the service (as another device would); its listing.
    void addFolder(const std::string& email, const std::string& folderID, const std::string& name);
    // A member of a folder as its owner's invitation left it, invited or already accepted.
    void addShare(const std::string& folderID, const std::string& email, bool accepted, int permission);
    // The owner's change of a member's rights, as their "sharepermission" command makes it: the
    // member's user log carries it to their devices once the share is accepted.
    void changeSharePermission(const std::string& folderID, const std::string& email, int permission);
    // The owner's removal of a member ("sharerevoke"), carried to the member's devices the same way.
    void removeShare(const std::string& folderID, const std::string& email);
    void setQuota(const std::string& email, double used, double total, double usedPhotos, double usedVideos);
    // The change-check rates registration replies carry from now on (10 and 60 s at first).
    void setChangesCheckRates(double high, double low);

    // --- Hooks ---------------------------------------------------------------------------------------
    // As another device of the folder's owner inviting `email`: the share waits for acceptance and
    // the invited user's devices get a "new_share" push.
    void inviteToShare(const std::string& folderID, const std::string& email);
    // As a new device asking to join the user's account: it waits for acceptance and the user's
    // registered devices get a "new_registration" push.
    void requestRegistration(const std::string& email, const std::string& deviceID, const std::string& deviceName);
    // "REGISTERED", "WAITING_FOR_ACCEPTANCE", "DENIED", or empty for a device the service never saw.
    std::string registrationStatus(const std::string& email, const std::string& deviceID) const;
    // The push token a device registered (the text it sent), empty before it did.
    std::string pushToken(const std::string& deviceID) const;
    // Pushes sent so far; a push also goes to the callback when one is set (on a server thread,
    // inside the service's lock: the callback must not call the service).
    std::vector<Push> pushes() const;
    void setPushDelivery(std::function<void(const Push&)> deliver);
    // Hands a push to the device through this machine's push spool, as the running application
    // receives it; false when the push has no token or no device of that token listens.
    static bool deliverThroughSpool(const Push& push);
    // The next `count` posts of transactions are answered REVISION_MISMATCH whatever they carry.
    void forceMismatches(int count);
    // The user's storage session expires now: the next storage request hands out a new one.
    void expireStorageSession(const std::string& email);
    // Storage sessions handed out from now on carry these credentials (those of the object storage
    // a test runs), each with a download token of its own; sessions already out are dropped.
    struct StorageKeys {
        std::string bucket;
        std::string accessKey;
        std::string secretKey;
        std::string sessionToken;
    };
    void setStorageKeys(StorageKeys keys);
    // Every request from now on is answered with this HTTP status and an error page, nothing
    // applied; 0 serves again.
    void setOutage(int httpStatus);
    // Every reply from now on waits this long first (for a person at the fake's prompt).
    void setReplyDelay(double seconds);
    // The next `count` requests whose target contains `targetPart` fail as `failure`.
    void failRequests(const std::string& targetPart, int count, Failure failure);
    // The next request whose target contains `targetPart` is answered with this body instead.
    void answerNext(const std::string& targetPart, std::string body, int httpStatus = 200);
    // The next request whose target contains `targetPart` waits at the returned gate before it is
    // handled; `arrived` opens once it waits there. stop() opens every gate.
    struct Stall {
        Gate arrived;
        Gate release;
    };
    Stall& stallNext(const std::string& targetPart);

    struct State;

private:
    void serve(const httplib::Request& request, const std::string& body, httplib::Response& response);

    Options options_;
    std::unique_ptr<httplib::Server> server_;
    std::thread thread_;
    int port_ = -1;
    std::string certificate_;
    std::unique_ptr<State> state_;
};

} // namespace testsupport
