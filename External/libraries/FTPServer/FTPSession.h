#pragma once
// One client of the engine: its control connection, login, current directory and transfers. The
// session's thread waits in poll() on the control connection, the data connection while it opens,
// the end of a running transfer and a wake-up descriptor; the bytes of a transfer move on a
// thread of their own with blocking calls (sendfile straight from the file, large reads for
// uploads), so a transfer never stops the session from reading commands (ABOR is answered at
// once), and time-outs and the password delay are deadlines on fnd::Clock rather than sleeps.
// Commands that arrive during a transfer or a pending password answer wait their turn (a
// bounded number of them).

#include "External/libraries/FTPServer/FTPCommandReader.h"
#include "External/libraries/FTPServer/FTPDataChannel.h"
#include "External/libraries/FTPServer/FTPEndpoint.h"
#include "External/libraries/FTPServer/FTPEngine.h"
#include "External/libraries/FTPServer/FTPFileDescriptor.h"
#include "External/libraries/FTPServer/FTPPathResolver.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

class FTPSession {
public:
    // `serial`: the order of connecting (the engine counts up).
    FTPSession(FTPEngine& engine, FTPFileDescriptor control, FTPEndpoint peer, FTPEndpoint local,
               std::uint64_t serial = 0);
    ~FTPSession();
    FTPSession(const FTPSession&) = delete;
    FTPSession& operator=(const FTPSession&) = delete;

    // Serves the client until it leaves, times out or close() is called. On the session's thread.
    void run();
    // Asks the session to end soon (any thread).
    void close();
    bool isClosing() const { return closeRequested_; }
    std::uint64_t serial() const { return serial_; }
    // The user once logged in, else null (any thread).
    std::shared_ptr<FTPUserAccount> loggedInUser() const;
    const std::string& peerHost() const { return peerHost_; }
    const std::string& peerKey() const { return peerKey_; }

private:
    struct Transfer;
    struct UnconfirmedUpload;
    enum class ListStyle { Long, Names, Machine };  // LIST, NLST, MLSD
    enum class StoreMode { Store, Append, Unique }; // STOR, APPE, STOU

    void readControl();
    bool controlGone(std::chrono::microseconds grace = {});
    // Sends `line` (the first line of a reply) and waits, bounded, until the client's system has
    // acknowledged it and the control connection has stayed open for kClientGoneGrace; false
    // when it closed or was reset meanwhile.
    bool clientStaysAfter(const std::string& line);
    // The upload whose reply went out stays (and is reported), or is undone; settleUpload decides
    // from the control connection's state (`stillOpen`: it has not ended).
    void confirmUpload();
    void settleUpload(bool stillOpen);
    void processLines();
    void execute(const FTPCommand& command);
    bool waitForTransferOrPassword() const;
    void checkDeadlines(double now);
    double nextDeadline() const;

    // Replies (queued and sent as the socket takes them).
    void reply(int code, std::string_view text);
    void replyMultiline(int code, const std::string& first, const std::vector<std::string>& middle,
                        const std::string& last);
    void flushOutput();
    void finish();

    // Login.
    void commandUser(const FTPCommand& command);
    void commandPass(const FTPCommand& command);
    void reservePassword(double now);
    void answerPassword();
    void logIn(const std::shared_ptr<FTPUserAccount>& user);

    // Navigation and information.
    void commandCwd(const std::string& argument);
    void commandSize(const FTPCommand& command);
    void commandMdtm(const FTPCommand& command);
    void commandMlst(const FTPCommand& command);
    void commandFeat();
    void commandHelp();
    void commandOpts(const FTPCommand& command);
    void commandType(const FTPCommand& command);

    // Data connections and transfers.
    void commandPassive(bool extended, const FTPCommand& command);
    void commandPort(bool extended, const FTPCommand& command);
    void commandRest(const FTPCommand& command);
    void commandAllo(const FTPCommand& command);
    void commandList(const FTPCommand& command, ListStyle style);
    void commandRetr(const FTPCommand& command);
    void commandStore(const FTPCommand& command, StoreMode mode);
    void commandAbor();
    void beginTransfer(std::unique_ptr<Transfer> transfer, std::string_view openingText);
    void openTransferConnection();
    void startMoving();
    void transferFinished();
    void endTransfer(int code, std::string_view text, bool succeeded);

    // Changes to the tree.
    void commandDele(const FTPCommand& command);
    void commandMkd(const FTPCommand& command);
    void commandRmd(const FTPCommand& command);
    void commandRnfr(const FTPCommand& command);
    void commandRnto(const FTPCommand& command);

    // The tree path of an argument, replying 550 when it is refused.
    std::optional<std::string> resolve(const std::string& argument);
    bool requireRight(bool FTPRights::*right);
    bool askPermission(const char* verb, const std::optional<std::string>& argument,
                       const std::string& treePath);
    void report(FTPEventKind kind, const std::string& treePath, const std::string& fromTreePath = {});

    FTPEngine& engine_;
    FTPFileDescriptor control_;
    FTPFileDescriptor wake_;
    const FTPEndpoint peer_;
    const FTPEndpoint local_;
    const std::string peerHost_;
    const std::string peerKey_; // what the limits per address count by (see FTPEndpoint::addressKey)
    const std::uint64_t serial_;

    FTPCommandReader reader_;
    std::deque<FTPCommandReader::Line> lines_;
    std::string outbox_;
    double lastOutputAt_ = 0; // when the outbox last moved (or filled from empty)
    bool repliesUnread_ = false;
    bool closing_ = false;
    bool controlClosed_ = false;
    std::atomic<bool> closeRequested_{false};

    // Login state.
    std::string userName_;
    bool userGiven_ = false;
    mutable std::mutex userMutex_;
    std::shared_ptr<FTPUserAccount> user_;
    int failedPasswords_ = 0;
    std::optional<std::string> pendingPassword_;
    double passwordDueAt_ = 0;
    bool passwordReserved_ = false; // the pending password holds a place in its account's count
    bool accountLocked_ = false;    // the pending password's account is locked: it is not checked
    bool familiarAddress_ = false;  // the count it is on is the one of the owner's addresses

    std::unique_ptr<FTPPathResolver> resolver_;
    std::string currentDirectory_ = "/";
    bool asciiType_ = false;
    std::uint64_t restartOffset_ = 0;
    std::optional<std::uint64_t> announcedSize_; // ALLO, for the next upload
    std::optional<std::string> renameFrom_;
    std::optional<FTPDataChannel> channel_;
    bool extendedPassiveOnly_ = false;
    std::unique_ptr<Transfer> transfer_;
    std::unique_ptr<UnconfirmedUpload> unconfirmed_;
    bool controlReset_ = false;

    double connectedAt_ = 0;
    double lastCommandAt_ = 0;
    double checkedAt_ = 0; // the clock's time when the deadlines were last looked at
};
