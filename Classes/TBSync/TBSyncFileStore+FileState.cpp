// What the media items ask the sync store about one file: whether its bytes are here, whether it
// went up, where its remote copy, thumbnail and preview are, who shares its folder; and the
// on-demand download that fills a placeholder. Each answer looks at the item once (lookAt) and
// reads only the attributes it needs, each at most once while the item stays unchanged.

#include "Classes/TBSync/TBSyncFileStore.h"

#include "Classes/TBSync/TBSyncBlockingDownload.h"
#include "Classes/TBSync/TBSyncShare.h"
#include "External/libraries/Core/StringCategories.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"
#include "Platform/Foundation/Log.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/PathText.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Foundation/UUID.h"
#include "Platform/Graphics/Image.h"

#include <cstdio>
#include <cstring>
#include <map>

namespace {

constexpr const char* kLogComponent = "TBSyncFileStore";

bool hasSuffix(const std::string& text, std::string_view suffix) {
    return text.size() >= suffix.size() && text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

fnd::Value shareValue(const TBSyncShare& share) {
    fnd::Dictionary entry;
    entry["email"] = fnd::Value(share.email());
    entry["name"] = fnd::Value(share.displayName());
    entry["status"] = fnd::Value(std::int64_t(share.shareStatus()));
    entry["permission"] = fnd::Value(std::int64_t(share.sharePermission()));
    entry["resource_id"] = fnd::Value(share.resourceID());
    return fnd::Value(std::move(entry));
}

} // namespace

// --- Download state -------------------------------------------------------------------------------------

bool TBSyncFileStore::isFileDownloaded(const std::string& path) {
    if (hasSuffix(path, "plist")) return true;
    const ItemLook item = lookAt(path);
    if (item.directory) return true;
    if (!item.exists) return false;
    if (carries(item, "local")) return true;
    // Files the engine never marked are the device's own.
    const auto downloaded = attributeOf(item, "downloaded");
    return downloaded && downloaded->isNumber() ? downloaded->boolValue() : true;
}

void TBSyncFileStore::setIsFileDownloaded(bool downloaded, const std::string& path) {
    setExtendedAttribute(path, fnd::Value(downloaded), "downloaded");
}

bool TBSyncFileStore::fileCanBeDownloadedOnDemand(const std::string& path) {
    const ItemLook item = lookAt(path);
    if (item.directory || carries(item, "local")) return false;
    const auto downloaded = attributeOf(item, "downloaded");
    if (!downloaded || (downloaded->isNumber() && downloaded->boolValue())) return false;
    return carries(item, "url");
}

double TBSyncFileStore::downloadProgress(const std::string& path) {
    auto value = getExtendedAttribute(path, "downloadProgress");
    return value && value->isNumber() ? value->doubleValue() : 0;
}

std::optional<std::string> TBSyncFileStore::remotePathForFile(const std::string& path) {
    return textAttribute(path, "url");
}

std::optional<fnd::URL> TBSyncFileStore::remoteURLForFile(const std::string& path) {
    const auto address = textAttribute(path, "url");
    if (!address) return std::nullopt;
    return fnd::URL::parse(syncManager()->storageResourceSignedURL(*address));
}

bool TBSyncFileStore::thumbnailExistsRemotely(const std::string& path) {
    return carries(lookAt(path), "thumb_url");
}

bool TBSyncFileStore::previewExistsRemotely(const std::string& path) {
    return carries(lookAt(path), "preview_url");
}

std::shared_ptr<const gfx::Image> TBSyncFileStore::remoteImage(std::optional<std::string> address) {
    if (!address) return nullptr;
    auto bytes = syncManager()->storageResource(*address);
    if (!bytes || bytes->empty()) return nullptr;
    return gfx::Image::fromData(*bytes);
}

std::shared_ptr<const gfx::Image> TBSyncFileStore::remoteThumbnailForFile(const std::string& path) {
    return remoteImage(textAttribute(path, "thumb_url"));
}

std::shared_ptr<const gfx::Image> TBSyncFileStore::remotePreviewForFile(const std::string& path) {
    auto address = textAttribute(path, "preview_url");
    if (address && !address->starts_with("https://")) *address = "https://" + *address;
    return remoteImage(std::move(address));
}

bool TBSyncFileStore::writeRemoteResourceForFile(const std::string& path, const std::string& destination,
                                                 const Progress&) {
    const auto address = textAttribute(path, "url");
    if (!address || destination.empty()) return false;
    // Refused (and said so) unless the address is the storage's or the service's own.
    const std::string signedAddress = syncManager()->storageResourceSignedURL(*address);
    if (signedAddress.empty()) return false;
    // The item the bytes are for: another file may take the placeholder's name meanwhile.
    const auto resourceID = textAttribute(path, "resourceID");
    // The bytes land beside the target under a hidden name; only a complete file replaces the
    // placeholder, so a download cut short (or a killed process) leaves the placeholder as it was.
    // The partial bytes stay beside it too (never in the caches folder), so that the next start
    // finds and removes whatever a killed process left.
    const std::string temporary = stagingPathFor(destination, kDownloadSuffix);
    const std::string partial = temporary.substr(0, temporary.size() - std::strlen(kDownloadSuffix)) + kPartialDownloadSuffix;
    std::weak_ptr<TBSyncFileStore> weak = sharedSelf<TBSyncFileStore>();
    auto download = TBSyncBlockingDownload::make(signedAddress, temporary, partial);
    const bool completed = download->downloadWithProgressBlock([weak, path](float fraction) {
        // On the main thread, where the transfer reports.
        auto self = weak.lock();
        if (!self) return;
        self->setExtendedAttribute(path, fnd::Value(double(fraction)), "downloadProgress");
        fnd::NotificationCenter::defaultCenter().post(kFileStoreFileDownloadProgressUpdated, &path);
    });
    if (!completed) {
        fnd::FileManager::removeItem(temporary);
        fnd::FileManager::removeItem(partial);
        return false;
    }
    // The new file takes over every attribute of the placeholder, its sync identity and the
    // platform's own alike, read now so that what the engine wrote meanwhile is kept. A placeholder
    // removed meanwhile (deleted elsewhere) gets no file back, and a file that took its name since
    // (another item, or one of this device's own) stays as it is.
    const std::string placeholder = absolute(path);
    if (placeholder.empty() || !hasFile(path) || textAttribute(path, "resourceID") != resourceID ||
        carries(lookAt(path), "local")) {
        FND_LOG_WARNING(kLogComponent, "the placeholder changed during its download; the download is dropped");
        fnd::FileManager::removeItem(temporary);
        return false;
    }
    std::map<std::string, fnd::Data> saved;
    if (const auto names = fnd::ExtendedAttributes::listNames(placeholder, fnd::ExtendedAttributes::NoFollow)) {
        for (const std::string& name : *names)
            if (auto bytes = fnd::ExtendedAttributes::get(placeholder, name, fnd::ExtendedAttributes::NoFollow))
                saved[name] = std::move(*bytes);
    }
    saved["downloaded"] = fnd::Value(true).toPlistData(fnd::Value::Format::Binary);
    saved["downloadProgress"] = fnd::Value(1.0).toPlistData(fnd::Value::Format::Binary);
    for (const auto& [name, bytes] : saved)
        fnd::ExtendedAttributes::set(temporary, name, bytes, fnd::ExtendedAttributes::NoFollow);
    // Replacing the placeholder is the point here, so this rename may overwrite.
    if (std::rename(temporary.c_str(), destination.c_str()) != 0) {
        FND_LOG_ERROR(kLogComponent, "the downloaded file could not replace its placeholder");
        fnd::FileManager::removeItem(temporary);
        return false;
    }
    // A download into another place still marks the store's own file.
    if (destination != placeholder) {
        setIsFileDownloaded(true, path);
        setExtendedAttribute(path, fnd::Value(1.0), "downloadProgress");
    }
    return true;
}

// --- Upload state ----------------------------------------------------------------------------------------

bool TBSyncFileStore::isFileUploaded(const std::string& path) {
    if (StringCategories::isHiddenFile(path)) return true;
    const ItemLook item = lookAt(path);
    if (!item.exists) return true;
    return carries(item, "local") || carries(item, "url");
}

bool TBSyncFileStore::isLocalFileUploaded(const std::string& path) {
    if (StringCategories::isHiddenFile(path)) return true;
    const ItemLook item = lookAt(path);
    if (!item.exists || !carries(item, "local")) return true;
    const auto uploaded = attributeOf(item, "uploaded");
    return uploaded && uploaded->isNumber() && uploaded->boolValue();
}

bool TBSyncFileStore::isLocalFileUploading(const std::string& path) {
    if (StringCategories::isHiddenFile(path)) return true;
    return carries(lookAt(path), "uploadStatus");
}

// --- Sharing ------------------------------------------------------------------------------------------------

std::optional<fnd::Array> TBSyncFileStore::sharesForFolder(const std::string& path) {
    std::shared_ptr<TBSyncManager> engine;
    {
        std::lock_guard guard(lock_);
        engine = syncManager_;
    }
    if (!engine) return std::nullopt;
    const auto resourceID = textAttribute(path, "resourceID");
    if (!resourceID) return std::nullopt;
    const auto shares = engine->folderShares();
    const auto found = shares.find(*resourceID);
    if (found == shares.end()) return std::nullopt;
    fnd::Array list;
    for (const TBSyncShare& share : found->second) list.push_back(shareValue(share));
    return list;
}

std::optional<std::string> TBSyncFileStore::shareOwnerNameForFolder(const std::string& path) {
    std::shared_ptr<TBSyncManager> engine;
    {
        std::lock_guard guard(lock_);
        engine = syncManager_;
    }
    if (engine) {
        if (const auto resourceID = textAttribute(path, "resourceID")) {
            const auto joins = engine->folderJoins();
            const auto found = joins.find(*resourceID);
            // The latest membership of the user in someone else's folder names its owner.
            if (found != joins.end() && !found->second.empty()) return found->second.back().displayName();
        }
    }
    if (boolAttribute(path, "owner").value_or(false)) return std::nullopt;
    return textAttribute(path, "owner_name");
}

bool TBSyncFileStore::isShareOwner(const std::string& path) {
    std::shared_ptr<TBSyncManager> engine;
    {
        std::lock_guard guard(lock_);
        engine = syncManager_;
    }
    const auto registration = engine ? engine->currentRegistration() : std::nullopt;
    // Without a known registration everything counts as the user's own.
    if (!registration) return true;
    return textAttribute(path, "owner_udid") == registration->userUDID();
}
