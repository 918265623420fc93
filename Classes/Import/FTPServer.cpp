#include "Classes/Import/FTPServer.h"

#include "External/libraries/FTPServer/FTPEngine.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Value.h"

#include <filesystem>

namespace {

void onMain(void (FTPServer::*forwarder)(const std::string&), std::string path) {
    fnd::RunLoop::main().perform(
        [forwarder, path = std::move(path)] { (FTPServer::sharedInstance().*forwarder)(path); });
}

void onMain(void (FTPServer::*forwarder)()) {
    fnd::RunLoop::main().perform([forwarder] { (FTPServer::sharedInstance().*forwarder)(); });
}

// The engine's client events become forwarder calls on the main thread, in the order reported.
void eventCallback(const FTPEvent& event) {
    switch (event.kind) {
    case FTPEventKind::ClientConnected: return onMain(&FTPServer::clientConnected);
    case FTPEventKind::ClientDisconnected: return onMain(&FTPServer::clientDisconnected);
    case FTPEventKind::UploadStarted: return onMain(&FTPServer::clientUpload, event.path);
    case FTPEventKind::UploadFinished: return onMain(&FTPServer::clientUploadFinished, event.path);
    case FTPEventKind::Download: return onMain(&FTPServer::clientDownload, event.path);
    case FTPEventKind::List: return onMain(&FTPServer::clientList, event.path);
    case FTPEventKind::DirectoryCreated: return onMain(&FTPServer::clientCreateDirectory, event.path);
    case FTPEventKind::DirectoryDeleted: return onMain(&FTPServer::clientDeletedDirectory, event.path);
    case FTPEventKind::FileRenamed:
        return fnd::RunLoop::main().perform([from = event.fromPath, path = event.path] {
            FTPServer::sharedInstance().clientRenamedFile(from, path);
        });
    case FTPEventKind::FileDeleted: return onMain(&FTPServer::clientDeletedFile, event.path);
    case FTPEventKind::LoginFailed:
    case FTPEventKind::AccountLocked:
        return FTPServer::sharedInstance().clientLoginFailed(event.userName, event.address,
                                                            event.kind == FTPEventKind::AccountLocked);
    }
}

// On the client's thread: the target in the login's tree, built from what the client sent.
bool permissionCallback(const FTPPermissionRequest& request, std::string& message) {
    std::string relative;
    if (request.argument && !request.argument->empty() && request.argument->front() == '/')
        relative = *request.argument;
    else
        relative = request.currentDirectory + "/" + (request.argument ? *request.argument : request.fileName);
    relative = fnd::text::stringByStandardizingPath(relative);
    return FTPServer::sharedInstance().clientPermissionCheck(request.fullPath, relative, message);
}

bool uploadCheckCallback(const std::string& path, std::string& message) {
    return FTPServer::sharedInstance().clientUploadCheck(path, message);
}

void applyCreationSettings(FTPEngine& engine) {
    engine.setMaxPasswordAttempts(3000);
    engine.setPasswordDelay(0.5);
    engine.setIdleTimeout(90);
    engine.setLoginTimeout(45);
    engine.setDataPortRange(1000, 9000);
}

} // namespace

FTPEngine& FTPServer::engine() {
    // Made once and never destroyed: client threads may still be finishing when the process ends.
    static FTPEngine* engine = [] {
        auto* made = new FTPEngine();
        applyCreationSettings(*made);
        return made;
    }();
    return *engine;
}

FTPServer& FTPServer::sharedInstance() {
    static FTPServer* instance = new FTPServer();
    return *instance;
}

FTPServer::FTPServer() { engine(); }

void FTPServer::resetForTesting() {
    FTPServer& server = sharedInstance();
    engine().stop();
    engine().disconnectAll();
    server.removeAllUsers();
    engine().loginThrottle().reset();
    applyCreationSettings(engine());
    server.port_ = 2121;
    server.listenAddress_.clear();
    server.loginStatePath_.clear();
    server.cleanedRoots_.clear();
    fnd::RunLoop::main().cancelPreviousPerformRequests(&server);
    {
        std::lock_guard lock(server.failuresMutex_);
        server.failures_.clear();
    }
    server.setDelegate({});
}

// MARK: - Users

void FTPServer::addUser(const std::string& name, const std::optional<std::string>& password,
                        const std::string& rootPath) {
    removeUserWithName(name);
    std::error_code error;
    if (!std::filesystem::is_directory(rootPath, error)) {
        FND_LOG_WARNING("FTPServer", "Invalid path for FTP server user %s %s", name.c_str(), rootPath.c_str());
        return;
    }
    if (cleanedRoots_.insert(rootPath).second) FTPEngine::removeLeftoverUploads(rootPath);
    auto user = std::make_shared<FTPServerUser>(name, password.value_or(""), rootPath);
    user->addToServer(engine());
    user->setAllPrivileges();
    users_.push_back(std::move(user));
}

void FTPServer::removeUserWithName(const std::string& name) {
    for (auto it = users_.begin(); it != users_.end(); ++it) {
        if ((*it)->username() == name) {
            (*it)->removeFromServer(engine());
            users_.erase(it);
            return;
        }
    }
}

void FTPServer::removeAllUsers() {
    for (auto& user : users_)
        user->removeFromServer(engine());
    users_.clear();
}

// MARK: - Running

void FTPServer::useLoginStateFile() {
    std::string path = fnd::Sandbox::preferencesDirectory() + "/ftp-logins";
    if (path == loginStatePath_) return;
    loginStatePath_ = path;
    engine().loginThrottle().setStateFile(path);
}

bool FTPServer::unlockLogin(const std::string& name) {
    useLoginStateFile();
    return engine().loginThrottle().unlockAccount(name);
}

bool FTPServer::isLoginLocked(const std::string& name) {
    useLoginStateFile();
    return engine().loginThrottle().isAccountLocked(name);
}

void FTPServer::start() {
    useLoginStateFile();
    FTPEngine& e = engine();
    e.setEventCallback(eventCallback);
    e.setPermissionCallback(permissionCallback);
    e.setUploadCheckCallback(uploadCheckCallback);
    if (e.listen(listenAddress_, static_cast<std::uint16_t>(port_))) e.startAccepting();
    if (!e.setDataPortRange(3000, 4000)) {
        FND_LOG_ERROR("FTPServer", "ERROR SETTING DATA PORT RANGE");
    }
}

void FTPServer::stop() { engine().stop(); }

void FTPServer::disconnectAll() { engine().disconnectAll(); }

bool FTPServer::isRunning() const { return engine().isListening() && engine().isAccepting(); }

std::uint16_t FTPServer::listeningPortForTesting() const { return engine().port(); }

std::shared_ptr<FTPServerDelegate> FTPServer::delegate() const {
    std::lock_guard lock(delegateMutex_);
    return delegate_.lock();
}

void FTPServer::setDelegate(std::weak_ptr<FTPServerDelegate> delegate) {
    std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

// MARK: - Forwarders

void FTPServer::clientConnected() {
    if (auto d = delegate()) d->ftpServerClientConnected();
}

void FTPServer::clientDisconnected() {
    if (auto d = delegate()) d->ftpServerClientDisconnected();
}

void FTPServer::clientUpload(const std::string& path) {
    if (auto d = delegate()) d->ftpServerStartedUpload(path);
}

void FTPServer::clientUploadFinished(const std::string& path) {
    if (auto d = delegate()) d->ftpServerFinishedUpload(path);
}

void FTPServer::clientCreateDirectory(const std::string& path) {
    if (auto d = delegate()) d->ftpServerCreatedDirectory(path);
}

void FTPServer::clientDeletedDirectory(const std::string& path) {
    if (auto d = delegate()) d->ftpServerDeletedDirectory(path);
}

void FTPServer::clientRenamedFile(const std::string& fromPath, const std::string& path) {
    if (auto d = delegate()) d->ftpServerRenamedFile(fromPath, path);
}

void FTPServer::clientDeletedFile(const std::string& path) {
    if (auto d = delegate()) d->ftpServerDeletedFile(path);
}

void FTPServer::clientDownload(const std::string&) {}
void FTPServer::clientList(const std::string&) {}
void FTPServer::clientSendReply(const std::string&) {}

void FTPServer::clientLoginFailed(const std::string& userName, const std::string& address, bool locked) {
    {
        std::lock_guard lock(failuresMutex_);
        failures_.push_back({userName, address, locked});
        if (failures_.size() > 1) return; // the burst's delivery is on its way
    }
    fnd::RunLoop::main().performAfterDelay(kLoginFailureDelay, this, "deliverLoginFailures", fnd::Value(),
                                           [this] { deliverLoginFailures(); });
}

void FTPServer::deliverLoginFailures() {
    std::vector<FTPLoginFailure> failures;
    {
        std::lock_guard lock(failuresMutex_);
        failures.swap(failures_);
    }
    if (failures.empty()) return;
    if (auto d = delegate()) d->ftpServerLoginsFailed(failures);
}

bool FTPServer::clientPermissionCheck(const std::string& path, const std::string& relativePath,
                                      std::string& errorMessage) {
    auto d = delegate();
    return d && d->ftpServerPermissionCheck(path, relativePath, errorMessage);
}

bool FTPServer::clientUploadCheck(const std::string& path, std::string& errorMessage) {
    auto d = delegate();
    return !d || d->ftpServerUploadCheck(path, errorMessage);
}
