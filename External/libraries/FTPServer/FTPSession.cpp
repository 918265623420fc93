#include "External/libraries/FTPServer/FTPSession.h"

#include "External/libraries/FTPServer/FTPListing.h"
#include "Platform/Foundation/Clock.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::size_t kMaxQueuedLines = 32;
constexpr std::size_t kMaxOutbox = 64 * 1024;
constexpr std::size_t kReceiveBuffer = 256 * 1024;
constexpr std::size_t kSendfileChunk = 4 * 1024 * 1024;
constexpr std::size_t kMaxRefusalText = 512;
// On the manual clock nothing wakes poll() when a test moves time, so look at the clock often.
constexpr int kManualClockTickMs = 10;

std::string quoted(const std::string& path) {
    std::string text = "\"";
    for (char c : path)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

// A reply text must stay on its line whatever a client or a callback put into it.
std::string oneLine(std::string_view text) {
    std::string line(text);
    for (char& c : line)
        if (c == '\r' || c == '\n' || c == '\0') c = ' ';
    return line;
}

std::string lastComponent(const std::string& treePath) {
    auto at = treePath.rfind('/');
    return at == std::string::npos ? treePath : treePath.substr(at + 1);
}

std::string parentOf(const std::string& treePath) {
    auto at = treePath.rfind('/');
    if (at == std::string::npos || at == 0) return "/";
    return treePath.substr(0, at);
}

bool renameNoReplace(int fromDir, const char* fromName, int toDir, const char* toName) {
    if (::renameat2(fromDir, fromName, toDir, toName, RENAME_NOREPLACE) == 0) return true;
    if (errno != EINVAL && errno != ENOSYS) return false;
    // A file system without RENAME_NOREPLACE: check, then rename.
    struct stat st;
    if (::fstatat(toDir, toName, &st, AT_SYMLINK_NOFOLLOW) == 0) {
        errno = EEXIST;
        return false;
    }
    return ::renameat(fromDir, fromName, toDir, toName) == 0;
}

} // namespace

struct FTPSession::Transfer {
    enum class Direction { Send, Receive };
    Direction direction = Direction::Send;
    FTPDataChannel channel;
    FTPFileDescriptor data;
    FTPFileDescriptor file;
    bool fromMemory = false;
    std::string memory;
    std::size_t memoryOffset = 0;
    bool ascii = false;
    bool pendingCR = false; // receiving ASCII: a CR at the end of the last chunk
    std::string converted;  // sending ASCII: converted bytes not yet sent
    std::size_t convertedOffset = 0;
    bool fileEnded = false;
    std::uint64_t bytes = 0;
    double lastProgress = 0;
    std::string successText = "Transfer complete.";
    std::optional<FTPEvent> successEvent;
    bool writeFailed = false;
    int writeError = 0;
};

FTPSession::FTPSession(FTPEngine& engine, FTPFileDescriptor control, FTPEndpoint peer, FTPEndpoint local)
    : engine_(engine), control_(std::move(control)), wake_(::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)),
      peer_(std::move(peer)), local_(std::move(local)), peerHost_(peer_.hostText()) {}

FTPSession::~FTPSession() = default;

void FTPSession::close() {
    closeRequested_ = true;
    std::uint64_t one = 1;
    if (wake_) [[maybe_unused]] auto written = ::write(wake_.get(), &one, sizeof one);
}

std::shared_ptr<FTPUserAccount> FTPSession::loggedInUser() const {
    std::lock_guard lock(userMutex_);
    return user_;
}

// MARK: - The loop

void FTPSession::run() {
    int one = 1;
    ::setsockopt(control_.get(), SOL_SOCKET, SO_OOBINLINE, &one, sizeof one); // ABOR's urgent byte
    connectedAt_ = lastCommandAt_ = fnd::Clock::now();
    engine_.emit(FTPEvent{FTPEventKind::ClientConnected, {}, {}});
    if (engine_.loginThrottle().isBlocked(peerHost_, connectedAt_)) {
        reply(421, "Too many failed logins from your address; try again later.");
        closing_ = true;
    } else {
        reply(220, "FTP server ready.");
    }
    while (!closing_ && !closeRequested_) {
        processLines();
        if (closing_) break;
        pollfd fds[3];
        nfds_t count = 0;
        fds[count++] = {wake_.get(), POLLIN, 0};
        short controlEvents = 0;
        if (!controlClosed_ && lines_.size() < kMaxQueuedLines && outbox_.size() < kMaxOutbox) controlEvents |= POLLIN;
        if (!outbox_.empty()) controlEvents |= POLLOUT;
        fds[count++] = {control_.get(), controlEvents, 0};
        int dataIndex = -1;
        if (transfer_) {
            short events = 0;
            int fd = -1;
            if (transfer_->data) {
                fd = transfer_->data.get();
                events = transfer_->direction == Transfer::Direction::Send ? POLLOUT : POLLIN;
            } else {
                fd = transfer_->channel.socket();
                events = transfer_->channel.pollEvents();
            }
            if (fd >= 0 && events) {
                dataIndex = int(count);
                fds[count++] = {fd, events, 0};
            }
        }
        double now = fnd::Clock::now();
        double wait = nextDeadline() - now;
        int timeoutMs = wait <= 0 ? 0 : int(std::min(wait, 60.0) * 1000) + 1;
        if (fnd::Clock::isManual()) timeoutMs = std::min(timeoutMs, kManualClockTickMs);
        int ready = ::poll(fds, count, timeoutMs);
        if (ready < 0 && errno != EINTR) break;
        if (ready > 0) {
            if (fds[0].revents) break;
            if (fds[1].revents & (POLLIN | POLLHUP | POLLERR)) readControl();
            if (fds[1].revents & POLLOUT) flushOutput();
            if (dataIndex >= 0 && fds[dataIndex].revents && transfer_) pumpTransfer();
        }
        if (controlClosed_) break;
        checkDeadlines(fnd::Clock::now());
    }
    finish();
}

void FTPSession::finish() {
    transfer_.reset();
    channel_.reset();
    if (control_ && !controlClosed_ && !outbox_.empty()) {
        // A last reply (221, 421): give it a moment to leave, then go.
        int flags = ::fcntl(control_.get(), F_GETFL);
        ::fcntl(control_.get(), F_SETFL, flags & ~O_NONBLOCK);
        timeval limit{2, 0};
        ::setsockopt(control_.get(), SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
        ::send(control_.get(), outbox_.data(), outbox_.size(), MSG_NOSIGNAL);
    }
    outbox_.clear();
    if (control_) ::shutdown(control_.get(), SHUT_RDWR);
    control_.reset();
    engine_.emit(FTPEvent{FTPEventKind::ClientDisconnected, {}, {}});
}

void FTPSession::readControl() {
    char buffer[4096];
    for (;;) {
        ssize_t n = ::recv(control_.get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            reader_.feed(std::string_view(buffer, std::size_t(n)), lines_);
            if (lines_.size() >= kMaxQueuedLines) return;
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) controlClosed_ = true;
        return;
    }
}

bool FTPSession::waitForTransferOrPassword() const { return transfer_ || pendingPassword_; }

void FTPSession::processLines() {
    // ABOR goes ahead of everything while a transfer runs; the rest waits for it to end.
    if (transfer_) {
        for (auto it = lines_.begin(); it != lines_.end(); ++it) {
            auto command = FTPCommandReader::parse(it->text);
            if (command && command->verb == "ABOR") {
                lines_.erase(it);
                lastCommandAt_ = fnd::Clock::now();
                commandAbor();
                break;
            }
        }
    }
    while (!lines_.empty() && !closing_ && !waitForTransferOrPassword() && outbox_.size() < kMaxOutbox) {
        FTPCommandReader::Line line = std::move(lines_.front());
        lines_.pop_front();
        lastCommandAt_ = fnd::Clock::now();
        if (line.overlong) {
            reply(500, "Command line too long.");
            continue;
        }
        auto command = FTPCommandReader::parse(line.text);
        if (!command) {
            reply(500, "Syntax error, command unrecognized.");
            continue;
        }
        execute(*command);
    }
}

double FTPSession::nextDeadline() const {
    auto settings = engine_.settings();
    double deadline = 1e300;
    if (pendingPassword_) deadline = std::min(deadline, passwordDueAt_);
    if (!loggedInUser()) deadline = std::min(deadline, connectedAt_ + settings.loginTimeout);
    else if (!transfer_) deadline = std::min(deadline, lastCommandAt_ + settings.idleTimeout);
    if (transfer_) deadline = std::min(deadline, transfer_->lastProgress + settings.dataTimeout);
    return deadline;
}

void FTPSession::checkDeadlines(double now) {
    auto settings = engine_.settings();
    if (pendingPassword_ && now >= passwordDueAt_) answerPassword();
    if (closing_) return;
    if (!loggedInUser() && now >= connectedAt_ + settings.loginTimeout) {
        reply(421, "Login time-out; closing the connection.");
        closing_ = true;
        return;
    }
    if (loggedInUser() && !transfer_ && !pendingPassword_ && lines_.empty() &&
        now >= lastCommandAt_ + settings.idleTimeout) {
        reply(421, "Idle time-out; closing the connection.");
        closing_ = true;
        return;
    }
    if (transfer_ && now >= transfer_->lastProgress + settings.dataTimeout) {
        if (transfer_->data)
            endTransfer(426, "Data connection stalled; transfer aborted.", false);
        else
            endTransfer(425, "Could not open the data connection.", false);
    }
}

// MARK: - Replies

void FTPSession::reply(int code, std::string_view text) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03d ", code);
    outbox_ += prefix;
    outbox_ += oneLine(text);
    outbox_ += "\r\n";
    flushOutput();
}

void FTPSession::replyMultiline(int code, const std::string& first, const std::vector<std::string>& middle,
                                const std::string& last) {
    char prefix[8];
    std::snprintf(prefix, sizeof prefix, "%03d-", code);
    outbox_ += prefix + oneLine(first) + "\r\n";
    for (const auto& line : middle)
        outbox_ += " " + oneLine(line) + "\r\n";
    reply(code, last);
}

void FTPSession::flushOutput() {
    while (!outbox_.empty() && control_ && !controlClosed_) {
        ssize_t n = ::send(control_.get(), outbox_.data(), outbox_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            outbox_.erase(0, std::size_t(n));
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
        controlClosed_ = true;
        outbox_.clear();
    }
}

// MARK: - Commands

void FTPSession::execute(const FTPCommand& command) {
    const std::string& verb = command.verb;
    const std::string& argument = command.argument;
    if (verb != "RNTO") {
        if (verb != "RNFR") renameFrom_.reset();
    }

    if (verb == "USER") return commandUser(command);
    if (verb == "PASS") return commandPass(command);
    if (verb == "QUIT") {
        reply(221, "Goodbye.");
        closing_ = true;
        return;
    }
    if (verb == "NOOP") return reply(200, "OK.");
    if (verb == "SYST") return reply(215, "UNIX Type: L8");
    if (verb == "FEAT") return commandFeat();
    if (verb == "HELP") return commandHelp();
    if (verb == "OPTS") return commandOpts(command);
    if (verb == "ABOR") return commandAbor();
    if (verb == "AUTH" || verb == "PBSZ" || verb == "PROT") return reply(502, "Only plain FTP is offered.");

    static const char* const known[] = {"PWD",  "CWD",  "CDUP", "TYPE", "MODE", "STRU", "PASV", "EPSV",
                                        "PORT", "EPRT", "LIST", "NLST", "MLSD", "MLST", "RETR", "STOR",
                                        "APPE", "STOU", "REST", "SIZE", "MDTM", "DELE", "MKD",  "RMD",
                                        "RNFR", "RNTO", "ALLO"};
    bool isKnown = std::any_of(std::begin(known), std::end(known), [&](const char* k) { return verb == k; });
    if (!isKnown) return reply(502, "Command not implemented.");
    if (!loggedInUser()) return reply(530, "Please log in with USER and PASS.");

    if (verb == "PWD") return reply(257, quoted(currentDirectory_) + " is the current directory.");
    if (verb == "CWD") return commandCwd(argument);
    if (verb == "CDUP") return commandCwd("..");
    if (verb == "TYPE") return commandType(command);
    if (verb == "MODE") {
        if (argument == "S" || argument == "s") return reply(200, "Mode set to S.");
        return reply(504, "Only stream mode is offered.");
    }
    if (verb == "STRU") {
        if (argument == "F" || argument == "f") return reply(200, "Structure set to F.");
        return reply(504, "Only file structure is offered.");
    }
    if (verb == "ALLO") return reply(202, "No storage allocation necessary.");
    if (verb == "PASV") return commandPassive(false, command);
    if (verb == "EPSV") return commandPassive(true, command);
    if (verb == "PORT") return commandPort(false, command);
    if (verb == "EPRT") return commandPort(true, command);
    if (verb == "LIST") return commandList(command, 'L');
    if (verb == "NLST") return commandList(command, 'N');
    if (verb == "MLSD") return commandList(command, 'M');
    if (verb == "MLST") return commandMlst(command);
    if (verb == "RETR") return commandRetr(command);
    if (verb == "STOR") return commandStore(command, 'S');
    if (verb == "APPE") return commandStore(command, 'A');
    if (verb == "STOU") return commandStore(command, 'U');
    if (verb == "REST") {
        if (argument.empty() || argument.size() > 19 ||
            !std::all_of(argument.begin(), argument.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return reply(501, "REST needs a byte offset.");
        restartOffset_ = std::stoull(argument);
        return reply(350, "Restarting at " + std::to_string(restartOffset_) + ".");
    }
    if (verb == "SIZE") return commandSize(command);
    if (verb == "MDTM") return commandMdtm(command);
    if (verb == "DELE") return commandDele(command);
    if (verb == "MKD") return commandMkd(command);
    if (verb == "RMD") return commandRmd(command);
    if (verb == "RNFR") return commandRnfr(command);
    if (verb == "RNTO") return commandRnto(command);
}

void FTPSession::commandFeat() {
    replyMultiline(211, "Features:",
                   {"EPRT", "EPSV", "MDTM", "MLST type*;size*;modify*;perm*;unique*;", "PASV", "REST STREAM",
                    "SIZE", "TVFS", "UTF8"},
                   "End");
}

void FTPSession::commandHelp() {
    replyMultiline(214, "The following commands are recognized:",
                   {"USER PASS QUIT SYST FEAT OPTS PWD CWD CDUP TYPE MODE STRU PASV EPSV PORT EPRT",
                    "LIST NLST MLSD MLST RETR STOR APPE STOU REST SIZE MDTM DELE MKD RMD RNFR RNTO",
                    "NOOP ABOR HELP ALLO"},
                   "Help OK.");
}

void FTPSession::commandOpts(const FTPCommand& command) {
    std::string option = command.argument;
    std::transform(option.begin(), option.end(), option.begin(), [](unsigned char c) { return std::toupper(c); });
    if (option == "UTF8 ON" || option == "UTF-8 ON" || option == "UTF8") return reply(200, "Always in UTF8 mode.");
    if (option.rfind("MLST", 0) == 0) return reply(200, "MLST OPTS type;size;modify;perm;unique;");
    reply(501, "Option not understood.");
}

void FTPSession::commandType(const FTPCommand& command) {
    std::string type = command.argument;
    std::transform(type.begin(), type.end(), type.begin(), [](unsigned char c) { return std::toupper(c); });
    if (type == "I" || type == "L 8" || type == "L8") {
        asciiType_ = false;
        return reply(200, "Switching to binary mode.");
    }
    if (type == "A" || type == "A N") {
        asciiType_ = true;
        return reply(200, "Switching to ASCII mode.");
    }
    reply(504, "Type not offered.");
}

// MARK: - Login

void FTPSession::commandUser(const FTPCommand& command) {
    if (loggedInUser()) return reply(530, "Already logged in.");
    if (command.argument.empty()) return reply(501, "USER needs a name.");
    userName_ = command.argument;
    userGiven_ = true;
    auto user = engine_.findUser(userName_);
    if (user && !user->hasPassword()) {
        // A login without a password: admitted at once, unless its address is being refused.
        if (engine_.loginThrottle().isBlocked(peerHost_, fnd::Clock::now())) {
            reply(421, "Too many failed logins from your address; try again later.");
            closing_ = true;
            return;
        }
        return logIn(user);
    }
    reply(331, "Please specify the password.");
}

void FTPSession::commandPass(const FTPCommand& command) {
    if (loggedInUser()) return reply(230, "Already logged in.");
    if (!userGiven_) return reply(503, "Log in with USER first.");
    pendingPassword_ = command.argument;
    passwordDueAt_ = fnd::Clock::now() + engine_.settings().passwordDelay;
    if (passwordDueAt_ <= fnd::Clock::now()) answerPassword();
}

void FTPSession::answerPassword() {
    std::string attempt = std::move(*pendingPassword_);
    pendingPassword_.reset();
    double now = fnd::Clock::now();
    auto& throttle = engine_.loginThrottle();
    if (throttle.isBlocked(peerHost_, now)) {
        reply(421, "Too many failed logins from your address; try again later.");
        closing_ = true;
        return;
    }
    auto user = engine_.findUser(userName_);
    if (user && user->passwordMatches(attempt)) return logIn(user);
    throttle.recordFailure(peerHost_, now);
    userGiven_ = false;
    if (++failedPasswords_ >= engine_.settings().maxPasswordAttempts) {
        reply(530, "Login incorrect; closing the connection.");
        closing_ = true;
        return;
    }
    reply(530, "Login incorrect.");
}

void FTPSession::logIn(const std::shared_ptr<FTPUserAccount>& user) {
    auto resolver = std::make_unique<FTPPathResolver>(user->rootPath());
    if (!resolver->isValid()) return reply(530, "The home directory is not available.");
    int limit = user->maxConnections();
    if (limit > 0 && engine_.loggedInCount(*user) >= limit) {
        reply(421, "Too many connections for this user.");
        closing_ = true;
        return;
    }
    engine_.loginThrottle().recordSuccess(peerHost_);
    resolver_ = std::move(resolver);
    currentDirectory_ = "/";
    {
        std::lock_guard lock(userMutex_);
        user_ = user;
    }
    reply(230, "Login successful.");
}

// MARK: - Paths

std::optional<std::string> FTPSession::resolve(const std::string& argument) {
    auto path = FTPPathResolver::treePath(currentDirectory_, argument);
    if (!path) reply(550, "No such file or directory.");
    return path;
}

bool FTPSession::requireRight(bool FTPRights::*right) {
    auto user = loggedInUser();
    if (user && user->rights().*right) return true;
    reply(550, "Permission denied.");
    return false;
}

bool FTPSession::askPermission(const char* verb, const std::optional<std::string>& argument,
                               const std::string& treePath) {
    FTPPermissionRequest request;
    request.verb = verb;
    request.userName = userName_;
    request.currentDirectory = currentDirectory_;
    request.argument = argument;
    request.fileName = lastComponent(treePath);
    request.treePath = treePath;
    request.fullPath = resolver_->fullPath(treePath);
    std::string message;
    if (engine_.checkPermission(request, message)) return true;
    if (message.size() > kMaxRefusalText) message.resize(kMaxRefusalText);
    reply(553, message.empty() ? std::string("Permission denied.") : message);
    return false;
}

void FTPSession::report(FTPEventKind kind, const std::string& treePath, const std::string& fromTreePath) {
    FTPEvent event{kind, resolver_->fullPath(treePath), {}};
    if (!fromTreePath.empty()) event.fromPath = resolver_->fullPath(fromTreePath);
    engine_.emit(event);
}

void FTPSession::commandCwd(const std::string& argument) {
    if (argument.empty()) return reply(501, "CWD needs a directory.");
    auto path = resolve(argument);
    if (!path) return;
    if (!resolver_->openDirectory(*path)) return reply(550, "Failed to change directory.");
    currentDirectory_ = *path;
    reply(250, "Directory successfully changed.");
}

void FTPSession::commandSize(const FTPCommand& command) {
    if (!requireRight(&FTPRights::readFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    struct stat st;
    if (!resolver_->status(*path, st) || !S_ISREG(st.st_mode)) return reply(550, "Could not get file size.");
    reply(213, std::to_string(st.st_size));
}

void FTPSession::commandMdtm(const FTPCommand& command) {
    if (!requireRight(&FTPRights::readFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    struct stat st;
    if (!resolver_->status(*path, st) || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return reply(550, "Could not get file modification time.");
    reply(213, FTPListing::timeval(double(st.st_mtim.tv_sec)));
}

void FTPSession::commandMlst(const FTPCommand& command) {
    if (!requireRight(&FTPRights::listDirectories)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    FTPListing::Entry entry;
    entry.name = *path;
    if (!resolver_->status(*path, entry.status) ||
        !(S_ISREG(entry.status.st_mode) || S_ISDIR(entry.status.st_mode)))
        return reply(550, "No such file or directory.");
    auto rights = loggedInUser()->rights();
    std::string facts = FTPListing::facts(entry, rights.writeFiles);
    replyMultiline(250, "Listing " + *path, {facts + " " + *path}, "End.");
}

// MARK: - Data connections

void FTPSession::commandPassive(bool extended, const FTPCommand& command) {
    if (extended && command.argument.size() == 3 && (command.argument == "ALL" || command.argument == "all")) {
        extendedPassiveOnly_ = true;
        return reply(200, "EPSV ALL accepted.");
    }
    if (extended && command.hasArgument && !command.argument.empty()) {
        // "EPSV 1" / "EPSV 2": the network protocol; ours is the control connection's.
        bool v4 = local_.ipv4().has_value();
        if (!((command.argument == "1" && v4) || (command.argument == "2" && !v4)))
            return reply(522, v4 ? "Network protocol not supported, use (1)" : "Network protocol not supported, use (2)");
    }
    if (!extended && extendedPassiveOnly_) return reply(501, "Only EPSV after EPSV ALL.");
    channel_.reset();
    auto settings = engine_.settings();
    auto channel = FTPDataChannel::listenPassive(local_, settings.firstDataPort, settings.dataPortCount);
    if (!channel) return reply(425, "No data port is free.");
    std::uint16_t port = channel->endpoint().port();
    if (extended) {
        channel_ = std::move(channel);
        return reply(229, "Entering Extended Passive Mode (|||" + std::to_string(port) + "|)");
    }
    auto text = channel->endpoint().passiveReplyText();
    if (!text) return reply(522, "PASV is for IPv4; use EPSV.");
    channel_ = std::move(channel);
    reply(227, "Entering Passive Mode (" + *text + ").");
}

void FTPSession::commandPort(bool extended, const FTPCommand& command) {
    if (extendedPassiveOnly_) return reply(501, "Only EPSV after EPSV ALL.");
    auto target = extended ? FTPEndpoint::parseExtendedPortArgument(command.argument)
                           : FTPEndpoint::parsePortArgument(command.argument);
    if (!target) return reply(501, "Bad address.");
    // Data goes only to the client itself, and never to a privileged port: the server must not
    // be made to talk to a third party.
    if (!target->sameHost(peer_) || target->port() < 1024) return reply(500, "Illegal PORT command.");
    channel_.reset();
    channel_ = FTPDataChannel::active(*target, local_);
    reply(200, extended ? "EPRT command successful." : "PORT command successful.");
}

void FTPSession::beginTransfer(std::unique_ptr<Transfer> transfer, std::string_view openingText) {
    transfer->channel = std::move(*channel_);
    channel_.reset();
    transfer->lastProgress = fnd::Clock::now();
    transfer_ = std::move(transfer);
    reply(150, openingText);
    auto state = transfer_->channel.start();
    if (state == FTPDataChannel::State::Failed) return endTransfer(425, "Could not open the data connection.", false);
    if (state == FTPDataChannel::State::Open) {
        transfer_->data = transfer_->channel.takeConnection();
        pumpTransfer();
    }
}

void FTPSession::pumpTransfer() {
    Transfer& t = *transfer_;
    if (!t.data) {
        auto state = t.channel.advance(peer_);
        if (state == FTPDataChannel::State::Failed)
            return endTransfer(425, "Could not open the data connection.", false);
        if (state != FTPDataChannel::State::Open) return;
        t.data = t.channel.takeConnection();
        t.lastProgress = fnd::Clock::now();
    }
    bool moved = false;
    auto progress = [&](std::size_t n) {
        t.bytes += n;
        moved = true;
    };
    if (t.direction == Transfer::Direction::Send) {
        for (;;) {
            ssize_t n = 0;
            if (t.fromMemory) {
                if (t.memoryOffset == t.memory.size()) break;
                n = ::send(t.data.get(), t.memory.data() + t.memoryOffset, t.memory.size() - t.memoryOffset,
                           MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) t.memoryOffset += std::size_t(n);
            } else if (!t.ascii) {
                n = ::sendfile(t.data.get(), t.file.get(), nullptr, kSendfileChunk);
                if (n == 0) {
                    t.fileEnded = true;
                    break;
                }
            } else {
                if (t.convertedOffset == t.converted.size()) {
                    if (t.fileEnded) break;
                    char buffer[64 * 1024];
                    ssize_t r = ::read(t.file.get(), buffer, sizeof buffer);
                    if (r < 0) return endTransfer(451, "Could not read the file.", false);
                    if (r == 0) {
                        t.fileEnded = true;
                        break;
                    }
                    t.converted.clear();
                    t.convertedOffset = 0;
                    for (ssize_t i = 0; i < r; ++i) {
                        if (buffer[i] == '\n') t.converted += '\r';
                        t.converted += buffer[i];
                    }
                }
                n = ::send(t.data.get(), t.converted.data() + t.convertedOffset,
                           t.converted.size() - t.convertedOffset, MSG_NOSIGNAL | MSG_DONTWAIT);
                if (n > 0) t.convertedOffset += std::size_t(n);
            }
            if (n > 0) {
                progress(std::size_t(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) break;
            return endTransfer(426, "Connection closed; transfer aborted.", false);
        }
        bool done = t.fromMemory ? t.memoryOffset == t.memory.size()
                                 : t.fileEnded && t.convertedOffset == t.converted.size();
        if (moved) t.lastProgress = fnd::Clock::now();
        if (done) endTransfer(226, t.successText, true);
        return;
    }
    // Receiving.
    static thread_local std::vector<char> buffer(kReceiveBuffer);
    for (;;) {
        ssize_t n = ::recv(t.data.get(), buffer.data(), buffer.size(), MSG_DONTWAIT);
        if (n == 0) {
            if (t.ascii && t.pendingCR) [[maybe_unused]] auto w = ::write(t.file.get(), "\r", 1);
            if (::close(t.file.release()) != 0) {
                t.writeFailed = true;
                t.writeError = errno;
            }
            if (t.writeFailed) {
                return t.writeError == ENOSPC || t.writeError == EDQUOT
                           ? endTransfer(452, "Insufficient storage space.", false)
                           : endTransfer(451, "Could not write the file.", false);
            }
            return endTransfer(226, t.successText, true);
        }
        if (n < 0) {
            if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) break;
            return endTransfer(426, "Connection closed; transfer aborted.", false);
        }
        progress(std::size_t(n));
        const char* bytes = buffer.data();
        std::size_t size = std::size_t(n);
        std::string stripped;
        if (t.ascii) {
            // CRLF becomes LF; a CR at a chunk's end waits to see what follows it.
            stripped.reserve(size + 1);
            for (std::size_t i = 0; i < size; ++i) {
                if (t.pendingCR) {
                    t.pendingCR = false;
                    if (bytes[i] != '\n') stripped += '\r';
                }
                if (bytes[i] == '\r')
                    t.pendingCR = true;
                else
                    stripped += bytes[i];
            }
            bytes = stripped.data();
            size = stripped.size();
        }
        while (size > 0 && !t.writeFailed) {
            ssize_t w = ::write(t.file.get(), bytes, size);
            if (w < 0) {
                if (errno == EINTR) continue;
                t.writeFailed = true;
                t.writeError = errno;
                break;
            }
            bytes += w;
            size -= std::size_t(w);
        }
        if (t.writeFailed)
            return t.writeError == ENOSPC || t.writeError == EDQUOT
                       ? endTransfer(452, "Insufficient storage space.", false)
                       : endTransfer(451, "Could not write the file.", false);
    }
    if (moved) t.lastProgress = fnd::Clock::now();
}

void FTPSession::endTransfer(int code, std::string_view text, bool succeeded) {
    std::string message(text); // may point into the transfer
    auto transfer = std::move(transfer_);
    if (transfer->data) ::shutdown(transfer->data.get(), SHUT_WR);
    std::optional<FTPEvent> event = succeeded ? transfer->successEvent : std::nullopt;
    transfer.reset(); // closes the data connection before the reply says so
    reply(code, message);
    if (event) engine_.emit(*event);
    lastCommandAt_ = fnd::Clock::now();
}

void FTPSession::commandAbor() {
    channel_.reset();
    if (!transfer_) return reply(226, "No transfer to abort.");
    transfer_.reset();
    reply(426, "Transfer aborted.");
    reply(226, "Abort successful.");
}

void FTPSession::commandList(const FTPCommand& command, char style) {
    if (!requireRight(&FTPRights::listDirectories)) return;
    std::string argument = command.argument;
    if (style != 'M') {
        // `ls` options ("-a", "-la") come first; hidden names stay hidden whatever they ask.
        while (argument.size() > 1 && argument.front() == '-') {
            auto space = argument.find(' ');
            argument = space == std::string::npos ? std::string() : argument.substr(space + 1);
            while (!argument.empty() && argument.front() == ' ')
                argument.erase(0, 1);
        }
    }
    auto path = resolve(argument);
    if (!path) return;
    if (!channel_) return reply(425, "Use PORT or PASV first.");
    std::vector<FTPListing::Entry> entries;
    FTPFileDescriptor directory = resolver_->openDirectory(*path);
    if (directory) {
        entries = FTPListing::read(directory.get());
    } else {
        FTPListing::Entry entry;
        entry.name = lastComponent(*path);
        if (style == 'M' || !resolver_->status(*path, entry.status) || !FTPListing::isListable(entry))
            return reply(550, style == 'M' ? "Not a directory." : "No such file or directory.");
        entries.push_back(std::move(entry));
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->fromMemory = true;
    double now = fnd::Clock::date().unixSeconds();
    bool writable = loggedInUser()->rights().writeFiles;
    for (const auto& entry : entries) {
        if (entry.name.find_first_of("\r\n") != std::string::npos) continue; // would break the lines
        if (style == 'L')
            transfer->memory += FTPListing::longLine(entry, now);
        else if (style == 'M')
            transfer->memory += FTPListing::facts(entry, writable) + " " + entry.name;
        else
            transfer->memory += entry.name;
        transfer->memory += "\r\n";
    }
    transfer->successText = "Directory send OK.";
    restartOffset_ = 0;
    report(FTPEventKind::List, *path);
    beginTransfer(std::move(transfer), "Here comes the directory listing.");
}

void FTPSession::commandRetr(const FTPCommand& command) {
    if (!requireRight(&FTPRights::readFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    std::uint64_t offset = std::exchange(restartOffset_, 0);
    FTPFileDescriptor file = resolver_->openFile(*path, O_RDONLY);
    struct stat st;
    if (!file || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) return reply(550, "Failed to open file.");
    if (!channel_) return reply(425, "Use PORT or PASV first.");
    if (offset > std::uint64_t(st.st_size)) return reply(554, "Restart offset is beyond the end of the file.");
    if (offset > 0 && ::lseek(file.get(), off_t(offset), SEEK_SET) < 0) return reply(554, "Could not restart.");
    auto transfer = std::make_unique<Transfer>();
    transfer->file = std::move(file);
    transfer->ascii = asciiType_;
    std::string name = lastComponent(*path);
    report(FTPEventKind::Download, *path);
    beginTransfer(std::move(transfer), std::string("Opening ") + (asciiType_ ? "ASCII" : "BINARY") +
                                           " mode data connection for " + name + " (" +
                                           std::to_string(st.st_size) + " bytes).");
}

void FTPSession::commandStore(const FTPCommand& command, char mode) {
    if (!requireRight(&FTPRights::writeFiles)) return;
    std::optional<std::string> path;
    if (mode == 'U') {
        // A name of our choosing in the current directory, from the client's hint if it gave one.
        std::string hint = command.argument.empty() ? "file" : lastComponent(command.argument);
        if (hint.empty() || FTPPathResolver::isHiddenName(hint) || hint == "..") hint = "file";
        std::string stem = hint, extension;
        if (auto dot = hint.rfind('.'); dot != std::string::npos && dot > 0) {
            stem = hint.substr(0, dot);
            extension = hint.substr(dot);
        }
        for (int i = 0; i < 1000 && !path; ++i) {
            std::string name = i == 0 ? hint : stem + "-" + std::to_string(i) + extension;
            auto candidate = FTPPathResolver::treePath(currentDirectory_, name);
            struct stat st;
            if (candidate && !resolver_->status(*candidate, st) && errno == ENOENT) path = candidate;
        }
        if (!path) return reply(553, "Could not choose a unique name.");
    } else {
        if (command.argument.empty()) return reply(501, "A file name is needed.");
        path = resolve(command.argument);
        if (!path) return;
    }
    if (*path == "/") return reply(553, "Not a file name.");
    std::uint64_t offset = std::exchange(restartOffset_, 0);
    if (mode == 'A') offset = 0;
    struct stat st;
    bool exists = resolver_->status(*path, st);
    if (exists && !S_ISREG(st.st_mode)) return reply(553, "Not a plain file.");
    if (!channel_) return reply(425, "Use PORT or PASV first.");
    if (!askPermission(mode == 'S' ? "STOR" : mode == 'A' ? "APPE" : "STOU",
                       mode == 'U' ? std::nullopt : std::optional<std::string>(command.argument), *path))
        return;
    int flags = O_WRONLY | O_CREAT;
    if (mode == 'A') flags |= O_APPEND;
    if (mode == 'U') flags |= O_EXCL;
    if (mode == 'S' && offset == 0) flags |= O_TRUNC;
    FTPFileDescriptor file = resolver_->openFile(*path, flags, 0644);
    if (!file) return reply(553, "Could not create the file.");
    if (offset > 0) {
        if (::fstat(file.get(), &st) != 0 || offset > std::uint64_t(st.st_size))
            return reply(554, "Restart offset is beyond the end of the file.");
        // Whatever lay past the restart point is replaced by what the client sends now.
        if (::ftruncate(file.get(), off_t(offset)) != 0 || ::lseek(file.get(), off_t(offset), SEEK_SET) < 0)
            return reply(554, "Could not restart.");
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->direction = Transfer::Direction::Receive;
    transfer->file = std::move(file);
    transfer->ascii = asciiType_;
    transfer->successEvent = FTPEvent{FTPEventKind::UploadFinished, resolver_->fullPath(*path), {}};
    std::string name = lastComponent(*path);
    report(FTPEventKind::UploadStarted, *path);
    beginTransfer(std::move(transfer), mode == 'U' ? "FILE: " + name : "Ok to send data.");
}

// MARK: - Changes to the tree

void FTPSession::commandDele(const FTPCommand& command) {
    if (!requireRight(&FTPRights::deleteFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    auto parent = resolver_->openParent(*path);
    struct stat st;
    if (!parent || ::fstatat(parent->directory.get(), parent->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(st.st_mode) || ::unlinkat(parent->directory.get(), parent->name.c_str(), 0) != 0)
        return reply(550, "Delete operation failed.");
    reply(250, "Delete operation successful.");
    report(FTPEventKind::FileDeleted, *path);
}

void FTPSession::commandMkd(const FTPCommand& command) {
    if (!requireRight(&FTPRights::createDirectories)) return;
    if (command.argument.empty()) return reply(501, "A directory name is needed.");
    auto path = resolve(command.argument);
    if (!path) return;
    auto parent = resolver_->openParent(*path);
    if (!parent || ::mkdirat(parent->directory.get(), parent->name.c_str(), 0755) != 0)
        return reply(550, "Create directory operation failed.");
    reply(257, quoted(*path) + " created.");
    report(FTPEventKind::DirectoryCreated, *path);
}

void FTPSession::commandRmd(const FTPCommand& command) {
    if (!requireRight(&FTPRights::deleteDirectories)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    auto parent = resolver_->openParent(*path);
    if (!parent || ::unlinkat(parent->directory.get(), parent->name.c_str(), AT_REMOVEDIR) != 0)
        return reply(550, "Remove directory operation failed.");
    if (currentDirectory_ == *path || currentDirectory_.rfind(*path + "/", 0) == 0) currentDirectory_ = parentOf(*path);
    reply(250, "Remove directory operation successful.");
    report(FTPEventKind::DirectoryDeleted, *path);
}

void FTPSession::commandRnfr(const FTPCommand& command) {
    renameFrom_.reset();
    if (!requireRight(&FTPRights::deleteFiles)) return;
    auto path = resolve(command.argument);
    if (!path) return;
    struct stat st;
    if (*path == "/" || !resolver_->status(*path, st) || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode)))
        return reply(550, "No such file or directory.");
    renameFrom_ = *path;
    reply(350, "Ready for RNTO.");
}

void FTPSession::commandRnto(const FTPCommand& command) {
    auto from = std::exchange(renameFrom_, std::nullopt);
    if (!from) return reply(503, "RNFR first.");
    if (!requireRight(&FTPRights::writeFiles)) return;
    if (command.argument.empty()) return reply(501, "A new name is needed.");
    auto path = resolve(command.argument);
    if (!path) return;
    if (*path == "/") return reply(553, "Not a file name.");
    auto source = resolver_->openParent(*from);
    auto target = resolver_->openParent(*path);
    struct stat st;
    if (!source || !target || ::fstatat(source->directory.get(), source->name.c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0)
        return reply(550, "Rename failed.");
    // Moving a file is storing it under its new name: the same check as an upload applies.
    if (S_ISREG(st.st_mode) && !askPermission("RNTO", command.argument, *path)) return;
    if (!renameNoReplace(source->directory.get(), source->name.c_str(), target->directory.get(),
                         target->name.c_str()))
        return reply(errno == EEXIST ? 553 : 550, errno == EEXIST ? "The new name exists already." : "Rename failed.");
    if (S_ISDIR(st.st_mode) &&
        (currentDirectory_ == *from || currentDirectory_.rfind(*from + "/", 0) == 0))
        currentDirectory_ = *path + currentDirectory_.substr(from->size());
    reply(250, "Rename successful.");
    report(FTPEventKind::FileDeleted, *from);
    report(FTPEventKind::FileRenamed, *path, *from);
}
