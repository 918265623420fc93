#include "Classes/TBSync/TBSyncManager.h"

#include "Classes/TBSync/TBSyncAWSUploadAsync.h"
#include "External/libraries/UIKit/UI Categories/DeviceUDID.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/MainLoopDrain.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Reachability.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/URL.h"
#include "Platform/Foundation/URLConnection.h"
#include "Platform/Services/S3Client.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>
#include <filesystem>

namespace {

constexpr const char* kManagerLog = "TBSyncManager";
constexpr const char* kAlertQuotaChange = "alertQuotaChange";

std::shared_ptr<TBSyncManager>& shared() {
    static std::shared_ptr<TBSyncManager> instance;
    return instance;
}
std::mutex& sharedMutex() {
    static std::mutex mutex;
    return mutex;
}

bool reachesSevenFrom(std::int32_t previous) {
    return previous == TBSyncManager::StatusNotChecked || previous == TBSyncManager::StatusNotRegistered ||
           previous == TBSyncManager::StatusAwaitingConfirmation || previous == TBSyncManager::StatusUnavailable;
}

// Stored addresses carry no scheme ("bucket.host/key"); they are fetched over https.
std::string withScheme(const std::string& address) {
    return address.find("://") == std::string::npos ? "https://" + address : address;
}

// "host" or "host:port" of an address, in lower case.
std::string authorityOf(const fnd::URL& url) {
    std::string authority = fnd::text::lowercaseString(url.host());
    if (url.port()) authority += ":" + std::to_string(*url.port());
    return authority;
}

} // namespace

// --- Life ------------------------------------------------------------------------------------------------

TBSyncManager& TBSyncManager::sharedInstance() { return *sharedPointer(); }

std::shared_ptr<TBSyncManager> TBSyncManager::sharedPointer() {
    std::lock_guard lock(sharedMutex());
    if (!shared()) {
        shared() = std::make_shared<TBSyncManager>(Private{});
        shared()->start();
    }
    return shared();
}

void TBSyncManager::stop() {
    std::shared_ptr<TBSyncManager> engine;
    {
        std::lock_guard lock(sharedMutex());
        engine = shared();
    }
    if (engine) engine->stopWork();
}

void TBSyncManager::resetForTesting() {
    std::shared_ptr<TBSyncManager> engine;
    {
        std::lock_guard lock(sharedMutex());
        engine = std::move(shared());
    }
    if (engine) engine->stopWork();
}

TBSyncManager::TBSyncManager(Private)
    : requestQueue_(fnd::DispatchQueue::serial("TBSyncManager request queue")),
      systemDirectory_(fnd::Sandbox::applicationLibraryDirectory() + "/TBSync") {
    std::error_code error;
    std::filesystem::create_directories(systemDirectory_, error);
    sync_ = std::make_unique<TBSync>(systemDirectory_);
}

TBSyncManager::~TBSyncManager() { teardown(); }

void TBSyncManager::start() {
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<TBSyncManager> weak = weak_from_this();
    center.addObserver(this, ui::ApplicationDidBecomeActiveNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->applicationDidBecomeActive();
    });
    center.addObserver(this, fnd::kReachabilityChangedNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) onMainThread([self] { self->reachabilityChanged(); });
    });
    reachability_ = fnd::Reachability::reachabilityForInternetConnection();
    reachability_->startNotifier();
    changesCheckTimer_ = fnd::Timer::scheduled(fnd::RunLoop::main(), kChangesCheckInterval, true, [weak](fnd::Timer&) {
        if (auto self = weak.lock()) self->checkForChanges(false);
    });
}

void TBSyncManager::teardown() {
    stopTimers();
    // Requests use the engine without holding it: let those queued finish first.
    if (requestQueue_ && fnd::DispatchQueue::current() != requestQueue_) requestQueue_->sync([] {});
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void TBSyncManager::stopWork() {
    stopped_ = true;
    stopTimers();
    if (auto up = uploader()) up->stop();
    // Requests hand their completions to the main loop, and some wait for it: it turns while they
    // end. A completion may still start a timer or a delayed call; those go too.
    fnd::drainTurningMainLoop(*requestQueue_);
    stopTimers();
    fnd::RunLoop::main().cancelPreviousPerformRequests(this);
}

void TBSyncManager::stopTimers() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    for (auto* timer : {&changesCheckTimer_, &transactionLogTimer_, &registrationTimer_}) {
        if (*timer) (*timer)->invalidate();
    }
    if (reachability_) reachability_->stopNotifier();
}

void TBSyncManager::onMainThread(std::function<void()> work) {
    if (fnd::RunLoop::isMainThread())
        work();
    else
        fnd::performOnMainThread(std::move(work));
}

// --- Accessors -------------------------------------------------------------------------------------------

std::optional<std::string> TBSyncManager::email() const {
    std::lock_guard lock(stateMutex_);
    return email_;
}

void TBSyncManager::setEmail(std::optional<std::string> email) {
    std::lock_guard lock(stateMutex_);
    email_ = std::move(email);
}

std::optional<TBSyncRegistrationResponse> TBSyncManager::currentRegistration() const {
    std::lock_guard lock(stateMutex_);
    return currentRegistration_;
}

void TBSyncManager::setCurrentRegistration(std::optional<TBSyncRegistrationResponse> reply) {
    std::lock_guard lock(stateMutex_);
    currentRegistration_ = std::move(reply);
}

TBSyncUserSettingsResponse TBSyncManager::userSettings() const {
    std::lock_guard lock(stateMutex_);
    return userSettings_;
}

void TBSyncManager::setUserSettings(TBSyncUserSettingsResponse settings) {
    std::lock_guard lock(stateMutex_);
    userSettings_ = std::move(settings);
    ++settingsChanges_.made;
}

std::optional<std::uint64_t> TBSyncManager::settledSettingsChanges() const {
    std::lock_guard lock(stateMutex_);
    if (settingsChanges_.taken != settingsChanges_.made) return std::nullopt;
    return settingsChanges_.made;
}

std::uint64_t TBSyncManager::loggedSettingsChanges() const {
    std::lock_guard lock(stateMutex_);
    return settingsChanges_.logged;
}

void TBSyncManager::settingsChangesTaken(std::uint64_t logged) {
    std::lock_guard lock(stateMutex_);
    settingsChanges_.taken = std::max(settingsChanges_.taken, logged);
}

void TBSyncManager::takeServiceSettings(const TBSyncUserSettingsResponse& settings,
                                        std::optional<std::uint64_t> settledWhenAsked) {
    std::lock_guard lock(stateMutex_);
    if (settledWhenAsked != settingsChanges_.made) return;
    userSettings_ = settings;
}

std::optional<TBSyncUserStateResponse> TBSyncManager::userState() const {
    std::lock_guard lock(stateMutex_);
    return userState_;
}

void TBSyncManager::setDelegate(std::weak_ptr<TBSyncManagerDelegate> delegate) {
    std::lock_guard lock(stateMutex_);
    delegate_ = std::move(delegate);
}

std::optional<std::string> TBSyncManager::baseDirectory() const {
    std::lock_guard lock(stateMutex_);
    return baseDirectory_;
}

std::shared_ptr<TBSyncUploader> TBSyncManager::uploader() const {
    std::lock_guard lock(stateMutex_);
    return uploader_;
}

std::map<std::string, std::vector<TBSyncShare>> TBSyncManager::folderShares() const {
    std::lock_guard lock(stateMutex_);
    return folderShares_;
}

std::map<std::string, std::vector<TBSyncShare>> TBSyncManager::folderJoins() const {
    std::lock_guard lock(stateMutex_);
    return folderJoins_;
}

// --- Registration ----------------------------------------------------------------------------------------

void TBSyncManager::updateRegistrationStatusWithNotification(std::int32_t status) {
    registrationStatus_ = status;
    reportStatus(status);
}

void TBSyncManager::reportStatus(std::int32_t status) {
    if (auto d = delegate()) d->tbsyncManagerRegistrationStatusUpdated(status);
}

void TBSyncManager::applyRegistration(const TBSyncRegistrationResponse& reply, std::int32_t previousStatus,
                                      std::optional<std::uint64_t> settingsSettledWhenAsked) {
    // A check that got no answer learnt nothing about the registration: the one known stays, so
    // its uploads and logs carry on once the service is back.
    if (reply.status() == StatusUnavailable && reply.userUDID().empty() && currentRegistration()) {
        registrationStatus_ = StatusUnavailable;
        return;
    }
    setCurrentRegistration(reply);
    registrationStatus_ = reply.status();
    if (reachesSevenFrom(previousStatus) && reply.status() == StatusRegistered)
        updateRegistrationStatusWithNotification(StatusJustCompleted);
    const std::int32_t now = registrationStatus_;
    if (now == StatusRegistered || now == StatusJustCompleted)
        postRegistrationSetup(previousStatus, settingsSettledWhenAsked);
    if (now == StatusJustCompleted) updateRegistrationStatusWithNotification(StatusRegistered);
}

void TBSyncManager::checkRegistrationStatus(std::function<void(std::int32_t)> completion) {
    if (checkingRegistrationStatus_) {
        if (completion) completion(registrationStatus_);
        return;
    }
    const auto address = email();
    if (!address || address->empty()) {
        registrationStatus_ = StatusNotRegistered;
        if (completion) completion(StatusNotRegistered);
        return;
    }
    // A check that slipped in between the test above and here answers like one that found it.
    if (checkingRegistrationStatus_.exchange(true)) {
        if (completion) completion(registrationStatus_);
        return;
    }
    const std::int32_t previous = registrationStatus_;
    syncRequest(
        [this, mail = *address, previous](TBSync& client) {
            const auto settled = settledSettingsChanges();
            applyRegistration(client.registrationStatus(mail), previous, settled);
        },
        [this, previous, completion] {
            const std::int32_t status = registrationStatus_;
            if ((status == StatusAwaitingConfirmation || status == StatusUnavailable) && !registrationTimer_)
                startRegistrationCheck();
            if (status == StatusRegistered) {
                // The service answers again: uploads that waited for it go now, and files added
                // before a storage session was known join them.
                if (auto queue = uploader()) {
                    if (baseDirectory()) recoverLocalAdds();
                    queue->startNext();
                }
            }
            if (status != previous) reportStatus(status);
            // The waiting logs go once the mirror they speak of is connected (the report connects
            // it) and what a killed process left half done there is settled.
            if (status == StatusRegistered) transactionLogTimerTick();
            if (completion) completion(status);
            checkingRegistrationStatus_ = false;
            if (status == StatusRegistered) runPendingConfirmations();
        });
}

void TBSyncManager::registerEmail(const std::string& address) {
    std::string mail;
    std::copy_if(address.begin(), address.end(), std::back_inserter(mail), [](char c) { return c != ' '; });
    setEmail(mail);
    syncRequest(
        [this, mail](TBSync& client) {
            registrationStatus_ = StatusRegistering;
            if (client.registerWithEmail(mail)) {
                registrationStatus_ = StatusAwaitingConfirmation;
                return;
            }
            // Refused (known already, say): the service's answer says where the device stands. A
            // registration made here goes through 7 even from 2, unlike a check.
            const auto settled = settledSettingsChanges();
            applyRegistration(client.registrationStatus(mail), StatusNotRegistered, settled);
        },
        [this] {
            const std::int32_t status = registrationStatus_;
            if (status == StatusAwaitingConfirmation) startRegistrationCheck();
            reportStatus(status);
            if (status == StatusRegistered) runPendingConfirmations();
        });
}

void TBSyncManager::unregisterThisDevice() {
    const auto device = DeviceUDID::uniqueGlobalDeviceIdentifier();
    if (!device || !currentRegistration()) return;
    syncRequest(
        [udid = *device](TBSync& client) {
            if (!client.unregisterDevice(TBSyncUserDevice(std::string(), udid)))
                FND_LOG_WARNING(kManagerLog, "the service did not confirm the device's unregistration");
        },
        [] {});
}

void TBSyncManager::startRegistrationCheck() {
    stopRegistrationCheck();
    std::weak_ptr<TBSyncManager> weak = weak_from_this();
    registrationTimer_ = fnd::Timer::scheduled(fnd::RunLoop::main(), kRegistrationCheckInterval, true,
                                               [weak](fnd::Timer&) {
                                                   auto self = weak.lock();
                                                   if (!self) return;
                                                   self->checkRegistrationStatus([weak](std::int32_t status) {
                                                       auto engine = weak.lock();
                                                       if (engine && (status == StatusRegistered ||
                                                                      status == StatusJustCompleted))
                                                           engine->stopRegistrationCheck();
                                                   });
                                               });
}

void TBSyncManager::stopRegistrationCheck() {
    if (registrationTimer_) registrationTimer_->invalidate();
    registrationTimer_.reset();
}

void TBSyncManager::postRegistrationSetup(std::int32_t,
                                          std::optional<std::uint64_t> settingsSettledWhenAsked) {
    const auto reply = currentRegistration();
    if (!reply) return;
    if (reply->storageSettings()) setNewStorageSession(reply->storageSettings());
    if (reply->userSettings()) takeServiceSettings(*reply->userSettings(), settingsSettledWhenAsked);
    if (reply->userState()) syncUserState(*reply->userState());
    if (reply->folderShares()) syncFolderShares(*reply->folderShares());
    if (registrationStatus_ == StatusJustCompleted) {
        fnd::performOnMainThread([] {
            ui::Application::sharedApplication().registerForRemoteNotificationTypes(kRemoteNotificationTypes);
        });
    }
}

void TBSyncManager::setBaseDirectory(std::optional<std::string> path) {
    // Changes recorded from now on are this registration's: another's logs step aside first.
    if (path)
        if (const auto registration = currentRegistration()) settleLogsFor(registration->userUDID());
    {
        std::lock_guard lock(stateMutex_);
        baseDirectory_ = std::move(path);
    }
    {
        // Another mirror's items carry marks of their own.
        std::lock_guard lock(transactionMutex_);
        loggedAddMarksSettled_ = false;
    }
    refreshFolderIDCacheMap();
    {
        // Paths remembered for another folder mean nothing in this one.
        std::lock_guard lock(cacheMutex_);
        resourceIDCacheMap_.clear();
    }
    std::weak_ptr<TBSyncManager> weak = weak_from_this();
    onMainThread([weak] {
        auto self = weak.lock();
        if (!self) return;
        bool made = false;
        {
            std::lock_guard lock(self->stateMutex_);
            made = self->uploader_ != nullptr;
        }
        if (!made) {
            auto uploader = TBSyncUploader::make(self->systemDirectory_ + "/" + kUploadQueueFile,
                                                 std::weak_ptr<TBSyncUploaderDelegate>(self));
            std::lock_guard lock(self->stateMutex_);
            self->uploader_ = std::move(uploader);
        }
        if (self->baseDirectory()) self->recoverLocalAdds();
        self->reachabilityChanged();
    });
}

// --- Logs of several registrations ----------------------------------------------------------------------

namespace {

constexpr const char* kWaitingLogsFolder = ".waiting";

// Moves the transaction logs of `from` into `to` (made when needed); false when one stayed behind.
bool moveLogs(const std::string& from, const std::string& to) {
    std::error_code error;
    bool moved = true;
    for (const auto& entry : std::filesystem::directory_iterator(from, error)) {
        const std::string name = entry.path().filename().string();
        if (!name.ends_with(".log") || !entry.is_regular_file(error)) continue;
        std::filesystem::create_directories(to, error);
        // Log names carry the time and a counter: one already there is not replaced.
        const std::string target = to + "/" + name;
        if (fnd::FileManager::fileExists(target) || !fnd::FileManager::moveItem(entry.path().string(), target)) {
            FND_LOG_ERROR(kManagerLog, "the transaction log %s could not be moved", name.c_str());
            moved = false;
        }
    }
    return moved;
}

} // namespace

std::string TBSyncManager::logsOwner() const {
    auto text = fnd::FileManager::contentsAtPath(systemDirectory_ + "/" + kLogsOwnerFile);
    return text ? std::string(text->begin(), text->end()) : std::string();
}

bool TBSyncManager::settleLogsFor(const std::string& userUDID) {
    std::lock_guard lock(transactionMutex_);
    const std::string owner = logsOwner();
    if (owner == userUDID) return true;
    // An id that is no plain name, or one of the engine's own files, names no folder: such a
    // registration gets no logs of its own.
    if (!isUsableUserID(userUDID)) return owner.empty();
    const std::string waiting = systemDirectory_ + "/" + kWaitingLogsFolder;
    // Logs from before owners were kept are the first registration's to send.
    if (!owner.empty() && (!isUsableUserID(owner) || !moveLogs(systemDirectory_, waiting + "/" + owner))) return false;
    const std::string mine = waiting + "/" + userUDID;
    if (fnd::FileManager::isDirectory(mine)) {
        if (!moveLogs(mine, systemDirectory_)) return false;
        fnd::FileManager::removeItem(mine);
    }
    if (!fnd::FileManager::writeData(systemDirectory_ + "/" + kLogsOwnerFile, std::string_view(userUDID), true)) {
        FND_LOG_ERROR(kManagerLog, "the owner of the transaction logs could not be written");
        return false;
    }
    return true;
}

void TBSyncManager::applicationDidBecomeActive() {
    changesCheckTimerTick(false);
    checkFolderShares();
}

bool TBSyncManager::setExtendedAttribute(const std::string& key, const fnd::Value& value, const std::string& file) {
    auto d = delegate();
    return d && d->tbsyncManagerSetExtendedAttribute(key, value, file);
}

std::optional<fnd::Value> TBSyncManager::getExtendedAttribute(const std::string& key, const std::string& file) {
    auto d = delegate();
    return d ? d->tbsyncManagerGetExtendedAttribute(key, file) : std::nullopt;
}

// --- Storage ---------------------------------------------------------------------------------------------

std::string TBSyncManager::storageHost() { return TBSyncAWSUploadAsync::storageHost(); }

std::shared_ptr<const TBSyncManager::StorageSession> TBSyncManager::storage() const {
    std::lock_guard lock(storageMutex_);
    return storage_;
}

void TBSyncManager::setNewStorageSession(const std::optional<TBSyncStorageSettingsResponse>& session) {
    // An empty record is what a failed request gives: it must not replace working credentials.
    if (!session || !session->isComplete()) return;
    svc::S3Configuration configuration;
    configuration.endpoint = storageHost();
    configuration.timeoutInterval = kResourceTimeout;
    auto next = std::make_shared<StorageSession>();
    next->settings = *session;
    next->client = std::make_shared<const svc::S3Client>(
        configuration, svc::S3Credentials{session->APIKey(), session->secretKey(), session->sessionToken()});
    std::lock_guard lock(storageMutex_);
    storage_ = std::move(next);
}

std::optional<TBSyncStorageSettingsResponse> TBSyncManager::storageSettings() const {
    auto current = storage();
    return current ? std::optional(current->settings) : std::nullopt;
}

std::shared_ptr<const svc::S3Client> TBSyncManager::amazonClient() const {
    auto current = storage();
    return current ? current->client : nullptr;
}

void TBSyncManager::storageSessionRefresh() {
    syncRequest([](TBSync& client) { return client.storageSession(); },
                [this](TBSyncStorageSettingsResponse session) { setNewStorageSession(session); });
}

std::string TBSyncManager::storageResourceSignedURL(const std::string& stored) const {
    // Members hand each other these addresses through the service: only the storage, over https,
    // and the service itself are asked, never a file or a machine of the member's choosing.
    const std::string address = withScheme(stored);
    const auto url = fnd::URL::parse(address);
    const std::string scheme = url ? fnd::text::lowercaseString(url->scheme()) : std::string();
    const std::string authority = url ? authorityOf(*url) : std::string();
    const auto current = storage();
    // The storage's own hosts only: "bucket.<storage host>", matched whole, never as a substring.
    const std::string domain = fnd::text::lowercaseString(storageHost());
    if (url && scheme == "https" && !domain.empty() && authority.size() > domain.size() + 1 &&
        authority.compare(authority.size() - domain.size() - 1, std::string::npos, "." + domain) == 0) {
        if (!current || !current->client) return address;
        const std::string host = url->host();
        const std::string bucket = host.substr(0, host.find('.'));
        std::string key = url->path();
        if (!key.empty() && key.front() == '/') key.erase(0, 1);
        return current->client->presignedGetURL(bucket, key, kSignedURLLifetime);
    }
    // The download token is this device's credential: it goes to the service's own host only.
    const auto service = fnd::URL::parse(fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(TBSync::kBaseURLInfoKey).stringValue());
    if (url && service && !authority.empty() && authorityOf(*service) == authority &&
        scheme == fnd::text::lowercaseString(service->scheme())) {
        if (!current) return address;
        const char* joint = url->query() ? "&" : "?";
        return address + joint + "session=" + current->settings.sessionTokenDownload();
    }
    FND_LOG_ERROR(kManagerLog, "refused to fetch a stored address outside the storage and the service (%s://%s)",
                  scheme.c_str(), authority.c_str());
    return {};
}

std::optional<fnd::Data> TBSyncManager::storageResource(const std::string& address, bool ignoreExpiryCheck) {
    const std::string fetchable = storageResourceSignedURL(address);
    if (fetchable.empty()) return std::nullopt;
    fnd::URLRequest request(fnd::URL::parse(fetchable), fnd::URLRequest::CachePolicy::ReloadIgnoringLocalAndRemoteCacheData,
                            kResourceTimeout);
    request.setMaximumResponseLength(kMaximumResourceBytes);
    std::optional<fnd::HTTPURLResponse> response;
    std::optional<fnd::URLError> error;
    auto body = fnd::URLConnection::sendSynchronousRequest(request, &response, &error);
    if (error && error->code == fnd::URLError::DataLengthExceedsMaximum) {
        FND_LOG_ERROR(kManagerLog, "a stored picture over %lld MiB was refused",
                      static_cast<long long>(kMaximumResourceBytes >> 20));
        return std::nullopt;
    }
    const int status = response ? response->statusCode() : 0;
    if (status == 403 || status == 400) {
        const std::string text = body ? std::string(body->begin(), body->end()) : std::string();
        if (text.find("expired") != std::string::npos && !ignoreExpiryCheck) {
            FND_LOG_INFO(kManagerLog, "storage session expired; renewing");
            setNewStorageSession(sync_->storageSession());
            return storageResource(address, true);
        }
        return std::nullopt;
    }
    // An error page is not the thumbnail asked for.
    if (!body || error || status < 200 || status >= 300) return std::nullopt;
    return body;
}

std::optional<fnd::Data> TBSyncManager::storageResourceGet(const std::string& stored) const {
    const auto client = amazonClient();
    const auto url = fnd::URL::parse(withScheme(stored));
    if (!client || !url) return std::nullopt;
    const std::string host = url->host();
    std::string key = url->path();
    if (!key.empty() && key.front() == '/') key.erase(0, 1);
    return client->getObject(host.substr(0, host.find('.')), key);
}

// --- Reachability ----------------------------------------------------------------------------------------

void TBSyncManager::reachabilityChanged() {
    if (!baseDirectory()) return;
    const bool connected = fnd::Reachability::reachabilityForInternetConnection()->isReachable();
    const bool wasPaused = paused_;
    auto queue = uploader();
    if (connected) {
        if (queue) {
            queue->setPaused(false);
            queue->startNext();
        }
        paused_ = false;
    } else {
        if (queue) queue->setPaused(true);
        paused_ = true;
    }
    if (wasPaused != paused_) checkRegistrationStatus();
}

bool TBSyncManager::serviceAvailable() const {
    return fnd::Reachability::reachabilityForInternetConnection()->isReachable();
}

// --- Usage -----------------------------------------------------------------------------------------------

TBSyncQuota TBSyncManager::quota() const {
    std::lock_guard lock(stateMutex_);
    return userState_ ? userState_->quota() : TBSyncQuota();
}

TBSyncQuota TBSyncManager::serverQuota() const {
    std::lock_guard lock(quotaMutex_);
    return serverQuota_;
}

void TBSyncManager::setServerQuota(const TBSyncQuota& quota) {
    std::lock_guard lock(quotaMutex_);
    serverQuota_ = quota;
}

bool TBSyncManager::quotaExceeded() const {
    const TBSyncQuota working = quota();
    return working.total() > 0 && working.used() >= working.total();
}

bool TBSyncManager::folderCanAddFile(const std::string&, std::string* reason) {
    if (quotaExceeded()) {
        if (reason) *reason = kQuotaExceededReason;
        return false;
    }
    if (currentRegistration()) return true;
    if (reason) *reason = kUnreachableReason;
    return false;
}

void TBSyncManager::quotaUpdated() {
    auto queue = uploader();
    if (queue) queue->lockQueue();
    TBSyncQuota working;
    if (auto d = delegate()) {
        static const std::vector<std::shared_ptr<TBSyncUpload>> none;
        working = d->tbsyncManagerAdjustQuota(serverQuota(), queue ? queue->queue() : none);
    }
    {
        std::lock_guard lock(stateMutex_);
        if (userState_) userState_->setQuota(working);
    }
    if (queue) queue->unlockQueue();
    std::weak_ptr<TBSyncManager> weak = weak_from_this();
    onMainThread([weak] {
        auto self = weak.lock();
        if (!self) return;
        // A burst of changes is published once, after the last of them.
        auto& loop = fnd::RunLoop::main();
        loop.cancelPreviousPerformRequests(self.get(), kAlertQuotaChange);
        loop.performAfterDelay(kQuotaPublishDelay, self.get(), kAlertQuotaChange, fnd::Value(), [weak] {
            if (auto engine = weak.lock()) engine->alertQuotaChange();
        });
    });
}

void TBSyncManager::quotaUpdatedFromServer() {
    quotaUpdated();
    if (auto queue = uploader()) queue->setIsWaitingForQuotaUpdate(false);
}

void TBSyncManager::alertQuotaChange() {
    if (auto d = delegate()) d->tbsyncManagerQuotaUpdated(quota());
    fnd::NotificationCenter::defaultCenter().post(kTBSyncManagerQuotaUpdated, this);
}

// --- Upload queue ----------------------------------------------------------------------------------------

bool TBSyncManager::uploaderWriteOptimisedFile(TBSyncUploader&, const std::string& outputPath,
                                               const std::shared_ptr<TBSyncUpload>& upload,
                                               std::function<void(bool)> completion) {
    auto d = delegate();
    return d && d->tbsyncManagerOptimisedUpload(upload, outputPath, upload->path(), std::move(completion));
}

bool TBSyncManager::uploaderUploadIsQuotaExceededForFile(TBSyncUploader&, const std::shared_ptr<TBSyncUpload>& upload,
                                                         const std::optional<std::string>& path) {
    auto d = delegate();
    return d && d->tbsyncManagerIsQuotaExceededForUpload(upload, path);
}

void TBSyncManager::uploaderNeedsAuthorization(TBSyncUploader&, std::function<void()> completion) {
    // A registration check brings a fresh storage session with it.
    onMainThread([weak = weak_from_this(), completion = std::move(completion)] {
        auto self = weak.lock();
        if (!self) return;
        self->checkRegistrationStatus([completion](std::int32_t) {
            if (completion) completion();
        });
    });
}

std::string TBSyncManager::uploaderSecretKey(TBSyncUploader&) {
    auto current = storage();
    return current ? current->settings.secretKey() : std::string();
}

std::string TBSyncManager::uploaderAccessKey(TBSyncUploader&) {
    auto current = storage();
    return current ? current->settings.APIKey() : std::string();
}

std::string TBSyncManager::uploaderSessionToken(TBSyncUploader&) {
    auto current = storage();
    return current ? current->settings.sessionToken() : std::string();
}

bool TBSyncManager::uploaderMaySend(TBSyncUploader&, const TBSyncUpload& upload) {
    const std::string owner = upload.owner();
    if (owner.empty()) return true;
    const auto registration = currentRegistration();
    return registration && registration->userUDID() == owner;
}
