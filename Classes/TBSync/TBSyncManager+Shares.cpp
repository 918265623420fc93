// The engine's side of sharing: the lists of members and joins per root folder, the invitations,
// removals and rights they record, and the service's remote notifications of new shares and
// devices, confirmed from a prompt.
#include "Classes/TBSync/TBSyncManager.h"

#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <algorithm>

// --- Lists -----------------------------------------------------------------------------------------------

void TBSyncManager::syncFolderShares(const std::optional<std::vector<TBSyncShare>>& shares) {
    if (!shares) return;
    auto members = std::make_shared<std::map<std::string, std::vector<TBSyncShare>>>();
    auto joins = std::make_shared<std::map<std::string, std::vector<TBSyncShare>>>();
    for (const TBSyncShare& share : *shares) {
        if (share.shareStatus() == TBSyncShare::ShareStatusJoined)
            (*joins)[share.resourceID()].push_back(share);
        else
            (*members)[share.resourceID()].push_back(share);
    }
    // The screens read the lists on the main thread: they change there, between two of their reads.
    onMainThread([weak = weak_from_this(), members, joins] {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->stateMutex_);
            self->folderShares_ = std::move(*members);
            self->folderJoins_ = std::move(*joins);
        }
        fnd::NotificationCenter::defaultCenter().post(kTBSyncManagerFolderSharesUpdated, self.get());
    });
}

void TBSyncManager::setFolderShares(std::map<std::string, std::vector<TBSyncShare>> shares) {
    std::lock_guard lock(stateMutex_);
    folderShares_ = std::move(shares);
}

void TBSyncManager::setFolderJoins(std::map<std::string, std::vector<TBSyncShare>> joins) {
    std::lock_guard lock(stateMutex_);
    folderJoins_ = std::move(joins);
}

std::optional<std::vector<TBSyncShare>> TBSyncManager::sharesForFolder(const std::string& path) {
    const auto resourceID = resourceIDForFolder(path);
    if (!resourceID) return std::nullopt;
    std::lock_guard lock(stateMutex_);
    auto found = folderShares_.find(*resourceID);
    if (found == folderShares_.end()) return std::nullopt;
    return found->second;
}

std::optional<TBSyncShare> TBSyncManager::joinForFolder(const std::string& path) {
    const auto resourceID = resourceIDForFolder(path);
    if (!resourceID) return std::nullopt;
    std::lock_guard lock(stateMutex_);
    auto found = folderJoins_.find(*resourceID);
    if (found == folderJoins_.end() || found->second.empty()) return std::nullopt;
    return found->second.back();
}

void TBSyncManager::checkFolderShares() {
    if (!isRegistered()) return;
    syncRequest([](TBSync& client) { return client.shares(); },
                [this](std::optional<std::vector<TBSyncShare>> shares) {
                    // A failed fetch leaves the flag up, so the next send or activation asks again.
                    if (!shares) return;
                    syncFolderShares(shares);
                    sharesNeedRefresh_ = false;
                });
}

// --- Changes the owner makes -----------------------------------------------------------------------------

void TBSyncManager::inviteUser(const std::string& address, const std::string& folder) {
    const auto resourceID = resourceIDForFolder(folder);
    if (!resourceID) return;
    TBSyncShare invitation;
    invitation.setEmail(address);
    invitation.setShareStatus(TBSyncShare::ShareStatusInvited);
    invitation.setSharePermission(1);
    invitation.setResourceID(*resourceID);
    {
        std::lock_guard lock(stateMutex_);
        folderShares_[*resourceID].push_back(invitation);
    }
    fnd::NotificationCenter::defaultCenter().post(kTBSyncManagerFolderSharesUpdated, this);
    recordInTransaction([&](TBSync& client) { client.shareInvite(address, *resourceID); });
    sharesNeedRefresh_ = true;
}

void TBSyncManager::revokeShare(const TBSyncShare& share) {
    {
        std::lock_guard lock(stateMutex_);
        auto found = folderShares_.find(share.resourceID());
        if (found != folderShares_.end()) {
            auto& list = found->second;
            auto member = std::find_if(list.begin(), list.end(),
                                       [&](const TBSyncShare& s) { return s.email() == share.email(); });
            if (member != list.end()) list.erase(member);
        }
    }
    fnd::NotificationCenter::defaultCenter().post(kTBSyncManagerFolderSharesUpdated, this);
    recordInTransaction([&](TBSync& client) { client.shareRevoke(share.email(), share.resourceID()); });
    sharesNeedRefresh_ = true;
}

void TBSyncManager::updateSharePermissions(const TBSyncShare& share) {
    {
        // The screens hold copies: the list's own entry takes the new rights as well.
        std::lock_guard lock(stateMutex_);
        auto found = folderShares_.find(share.resourceID());
        if (found != folderShares_.end())
            for (TBSyncShare& member : found->second)
                if (member.email() == share.email()) member.setSharePermission(share.sharePermission());
    }
    recordInTransaction([&](TBSync& client) {
        client.sharePermissionChange(share.email(), share.resourceID(), share.sharePermission());
    });
    sharesNeedRefresh_ = true;
}

// --- Remote notifications --------------------------------------------------------------------------------

void TBSyncManager::didRegisterForPushNotification(const fnd::Data& token) {
    {
        std::lock_guard lock(stateMutex_);
        deviceToken_ = token;
    }
    recordInTransaction([&](TBSync& client) { client.userRegisterPushToken(token); });
}

std::optional<fnd::Data> TBSyncManager::deviceToken() const {
    std::lock_guard lock(stateMutex_);
    return deviceToken_;
}

std::vector<fnd::Dictionary> TBSyncManager::pushNotifications() const {
    std::lock_guard lock(stateMutex_);
    return pushNotifications_;
}

void TBSyncManager::handlePushNotification(const fnd::Dictionary& userInfo) {
    {
        std::lock_guard lock(stateMutex_);
        pushNotifications_.push_back(userInfo);
    }
    auto text = [&](const char* key) {
        auto found = userInfo.find(key);
        return found == userInfo.end() ? std::string() : found->second.stringValue();
    };
    const std::string type = text("type");
    if (type == "new_share")
        handlePushNotificationNewShare(text("code"), text("message"));
    else if (type == "new_registration")
        handlePushNotificationNewRegistration(text("code"), text("message"));
}

void TBSyncManager::handlePushNotificationNewShare(const std::string& code, const std::string& message) {
    promptConfirmation(true, code, message);
}

void TBSyncManager::handlePushNotificationNewRegistration(const std::string& code, const std::string& message) {
    promptConfirmation(false, code, message);
}

void TBSyncManager::promptConfirmation(bool share, const std::string& code, const std::string& message) {
    std::weak_ptr<TBSyncManager> weak = weak_from_this();
    MessageAlert::showMessage(message, share ? kNewShareTitle : kNewDeviceTitle,
                              share ? kNewShareButton : kNewDeviceButton, kPromptCancelButton,
                              [weak, share, code](bool cancelled) {
                                  auto self = weak.lock();
                                  if (!self || cancelled) return;
                                  // Confirming needs this device's session: before the first
                                  // check found it registered, the answer waits for it.
                                  if (!self->isRegistered()) {
                                      self->pendingConfirmations_.emplace_back(share, code);
                                      return;
                                  }
                                  self->confirm(share, code);
                              });
}

void TBSyncManager::confirm(bool share, const std::string& code) {
    syncRequest([share, code](TBSync& client) { return share ? client.confirmShare(code) : client.confirmDevice(code); },
                [this](TBSyncResponse reply) {
                    if (reply.status() != 0)
                        changesCheckTimerTick(true);
                    else
                        MessageAlert::showErrorMessage(reply.message());
                });
}

void TBSyncManager::runPendingConfirmations() {
    auto pending = std::move(pendingConfirmations_);
    pendingConfirmations_.clear();
    for (const auto& [share, code] : pending) confirm(share, code);
}
