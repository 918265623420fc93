// Class operations of the account file system: the current account's file system, file types, the
// account and store that hold a path, whole-account file operations, ancestor notifications, and the
// settings the file systems read.

#include "Classes/Model/QNFileSystem.h"

#include "Classes/Model/Picture.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Model/Video.h"
#include "Classes/Model/VideoURL.h"
#include "External/libraries/FileManagement/CloudFileStore.h"
#include "External/libraries/FileManagement/FileStore.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/Sandbox.h"
#include "Platform/Foundation/Text.h"
#include "Platform/Foundation/UbiquitousKeyValueStore.h"
#include "Platform/Foundation/UbiquityContainer.h"
#include "Platform/Foundation/UserDefaults.h"

#include <algorithm>
#include <functional>
#include <mutex>

namespace {

std::mutex currentLock;
std::shared_ptr<QNFileSystem> current;

std::mutex settingsLock;
std::function<bool()> iCloudEnabledAccessor;
std::function<bool()> autoCloudDownloadAccessor;

bool accountsListed(const std::vector<std::string>& list, const std::string& extension) {
    return std::find(list.begin(), list.end(), extension) != list.end();
}

} // namespace

// --- Class operations --------------------------------------------------------------------------------------

std::shared_ptr<QNFileSystem> QNFileSystem::currentAccountFileSystem() {
    std::lock_guard guard(currentLock);
    return current;
}

void QNFileSystem::setCurrentAccountFileSystem(std::shared_ptr<QNFileSystem> fileSystem) {
    std::lock_guard guard(currentLock);
    current = std::move(fileSystem);
}

QNFileSystem::FileType QNFileSystem::typeOfFile(std::string_view path) {
    const std::string extension = fnd::text::lowercaseString(fnd::text::pathExtension(path));
    if (accountsListed(Picture::fileExtensions(), extension)) return FileTypePhoto;
    if (accountsListed(Video::fileExtensions(), extension)) return FileTypeVideo;
    if (accountsListed(VideoURL::fileExtensions(), extension)) return FileTypeVideoLink;
    if (extension.empty()) {
        if (fnd::text::hasPrefix(fnd::text::lastPathComponent(path), Picture::kImportNamePrefix))
            return FileTypePhoto;
        return FileTypeFolder;
    }
    return FileTypeOther;
}

bool QNFileSystem::isValidAccountID(std::string_view accountID) {
    return accountID.size() == 32 && std::all_of(accountID.begin(), accountID.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

std::shared_ptr<QNAccount> QNFileSystem::accountForFilePath(const std::string& path) {
    const auto& security = QNSettings::sharedInstance().security();
    if (!security) return nullptr;
    for (const auto& account : security->accounts()) {
        auto fileSystem = account ? account->fileSystem() : nullptr;
        if (fileSystem && fileSystem->storeHoldingFilePath(path)) return account;
    }
    return nullptr;
}

std::shared_ptr<FileStoreProtocol> QNFileSystem::fileStoreForFilePath(const std::string& path) {
    // The logged-in account's file system is one of the settings' and the likeliest holder.
    auto fileSystem = currentAccountFileSystem();
    if (auto store = fileSystem ? fileSystem->storeHoldingFilePath(path) : nullptr) return store;
    auto account = accountForFilePath(path);
    fileSystem = account ? account->fileSystem() : nullptr;
    if (auto store = fileSystem ? fileSystem->storeHoldingFilePath(path) : nullptr) return store;
    std::string library, cloud;
    if (fileSystem && fileSystem->libraryFileStore()) library = storeRoot(*fileSystem->libraryFileStore());
    if (auto store = fileSystem ? fileSystem->cloudFileStore() : nullptr) cloud = storeRoot(*store);
    FND_LOG_ERROR("QNFileSystem",
                  "How did we get to this execution path? Library Path [%s] Cloud Path [%s] File Path [%s]",
                  library.empty() ? "(null)" : library.c_str(), cloud.empty() ? "(null)" : cloud.c_str(),
                  path.c_str());
    return nullptr;
}

std::optional<std::string> QNFileSystem::accountIDForFilePath(const std::string& path) {
    // The account identifier that follows `prefix` ("<root>/") in the path.
    auto componentAfter = [&path](const std::string& prefix) -> std::optional<std::string> {
        if (!fnd::text::hasPrefix(path, prefix)) return std::nullopt;
        std::string rest = path.substr(prefix.size());
        std::string id = rest.substr(0, rest.find('/'));
        if (!isPlainName(id)) return std::nullopt;
        return id;
    };
    const std::string library =
        fnd::text::stringByDeletingLastPathComponent(fnd::Sandbox::applicationLibraryDirectory()) + "/Media/";
    if (auto id = componentAfter(library)) return id;
    const std::string cache =
        fnd::text::stringByDeletingLastPathComponent(fnd::Sandbox::applicationCachesDirectory()) +
        "/Thumbnails/";
    if (auto id = componentAfter(cache)) return id;
    if (auto container = fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(kCloudContainerIdentifier))
        return componentAfter(container->path() + "/Media/");
    return std::nullopt;
}

bool QNFileSystem::deleteFilesForAccountID(const std::string& accountID, bool includeCloud) {
    // Any other identifier would make a root that is not one account's folder: "" is the folder
    // of every account's media.
    if (!isValidAccountID(accountID)) return false;
    auto library = FileStore::create("Media/" + accountID, FileStore::kLibraryLocation, true);
    auto cache = FileStore::create("Thumbnails/" + accountID, FileStore::kCacheLocation, true);
    if (!library || !cache) return false;
    bool gone = library->deleteFile("");
    gone = cache->deleteFile("") && gone;
    if (includeCloud) {
        if (auto container =
                fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(kCloudContainerIdentifier)) {
            if (fnd::FileManager::fileExists(container->path() + "/Media/" + accountID)) {
                CloudFileStore cloud("Media/" + accountID, kCloudContainerIdentifier);
                gone = cloud.deleteFile("") && gone;
            }
        }
    }
    return gone;
}

bool QNFileSystem::actualFilesExistForAccountID(const std::string& accountID) {
    if (!isPlainName(accountID)) return false;
    auto library = FileStore::create("Media/" + accountID, FileStore::kLibraryLocation, true);
    if (library && library->containsActualFiles()) return true;
    // Asking the iCloud store would create the account's folder in the container: only an
    // existing folder is asked.
    auto container = fnd::UbiquityContainer::URLForUbiquityContainerIdentifier(kCloudContainerIdentifier);
    if (!container || !fnd::FileManager::fileExists(container->path() + "/Media/" + accountID)) return false;
    CloudFileStore cloud("Media/" + accountID, kCloudContainerIdentifier);
    return cloud.containsActualFiles();
}

namespace {

void postHierarchy(const std::optional<std::string>& path, const char* name, const char* key) {
    if (!path) return;
    std::string folder = *path;
    do {
        folder = fnd::text::stringByDeletingLastPathComponent(folder);
        fnd::Dictionary info;
        info[key] = fnd::Value(folder);
        fnd::NotificationCenter::defaultCenter().post(name, nullptr, std::move(info));
    } while (folder.size() >= 2);
}

} // namespace

void QNFileSystem::refreshPathHierarchy(const std::optional<std::string>& path) {
    postHierarchy(path, kRefreshViewsNotification, kRefreshViewsNotificationPathDictKey);
}

void QNFileSystem::purgePathHierarchy(const std::optional<std::string>& path) {
    postHierarchy(path, kPurgeSubItemsNotification, kPurgeSubItemsNotificationPathDictKey);
}

void QNFileSystem::setSettingsAccessors(std::function<bool()> iCloudEnabled,
                                        std::function<bool()> autoCloudDownload) {
    std::lock_guard guard(settingsLock);
    iCloudEnabledAccessor = std::move(iCloudEnabled);
    autoCloudDownloadAccessor = std::move(autoCloudDownload);
}

bool QNFileSystem::iCloudEnabled() {
    std::function<bool()> accessor;
    {
        std::lock_guard guard(settingsLock);
        accessor = iCloudEnabledAccessor;
    }
    if (accessor) return accessor();
    if (!fnd::UbiquitousKeyValueStore::isAvailable()) return false;
    auto stored = fnd::UserDefaults::standard().objectForKey("iCloudEnabled");
    return stored.isNull() || stored.boolValue();
}

bool QNFileSystem::autoCloudDownload() {
    std::function<bool()> accessor;
    {
        std::lock_guard guard(settingsLock);
        accessor = autoCloudDownloadAccessor;
    }
    return accessor ? accessor() : true;
}
