#pragma once
// The account's sync store as the engine sees it, over a real folder: metadata are binary property
// lists in the items' user extended attributes (what `getfattr` shows), and the folder becomes the
// engine's sync folder as soon as the engine reports the device registered. Records what the
// engine tells it. Usage: one unit per queued upload, one less per deleted item.

#include "Classes/TBSync/TBSyncManager.h"
#include "Classes/TBSync/TBSyncUpload.h"
#include "Platform/Foundation/ExtendedAttributes.h"
#include "Platform/Foundation/FileManager.h"

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace tbsynctest {

struct SyncFolder : TBSyncManagerDelegate {
    explicit SyncFolder(std::string root) : root(std::move(root)) {
        fnd::FileManager::createDirectory(this->root, true);
    }

    std::string root;
    std::weak_ptr<TBSyncManager> engine;
    bool uploadPreviews = true;

    std::mutex mutex;
    std::vector<std::int32_t> statuses;
    std::vector<std::vector<std::string>> changes;
    std::vector<std::string> thumbnails, previews;
    std::map<std::string, fnd::Date> creationDates;

    std::string full(const std::string& path) const { return path == "/" ? root : root + "/" + path; }
    std::vector<std::vector<std::string>> changesNow() {
        std::lock_guard lock(mutex);
        return changes;
    }
    // The attribute as stored, read back through the same format.
    std::optional<fnd::Value> attribute(const std::string& key, const std::string& path) {
        return tbsyncManagerGetExtendedAttribute(key, path);
    }

    void tbsyncManagerRegistrationStatusUpdated(std::int32_t status) override {
        {
            std::lock_guard lock(mutex);
            statuses.push_back(status);
        }
        auto e = engine.lock();
        if (e && (status == 4 || status == 7) && !e->baseDirectory()) e->setBaseDirectory(root);
    }
    void tbsyncManagerWasChanged(TBSyncManager&, const std::vector<std::string>& paths) override {
        std::lock_guard lock(mutex);
        changes.push_back(paths);
    }
    void tbsyncManagerThumbnailUpdatedForPath(const std::string& path) override {
        std::lock_guard lock(mutex);
        thumbnails.push_back(path);
    }
    void tbsyncManagerPreviewUpdatedForPath(const std::string& path) override {
        std::lock_guard lock(mutex);
        previews.push_back(path);
    }
    bool tbsyncManagerShouldUploadPreview(const std::string&) override { return uploadPreviews; }
    bool tbsyncManagerOptimisedUpload(const std::shared_ptr<TBSyncUpload>&, const std::string&, const std::string&,
                                      std::function<void(bool)>) override {
        return false;
    }
    TBSyncQuota tbsyncManagerAdjustQuota(const TBSyncQuota& quota,
                                         const std::vector<std::shared_ptr<TBSyncUpload>>& queue) override {
        TBSyncQuota adjusted = quota;
        adjusted.setUsed(quota.used() + float(queue.size()));
        return adjusted;
    }
    TBSyncQuota tbsyncManagerAdjustQuotaForDelete(const TBSyncQuota& quota, const std::string&) override {
        TBSyncQuota adjusted = quota;
        adjusted.setUsed(quota.used() - 1);
        return adjusted;
    }
    bool tbsyncManagerIsQuotaExceededForUpload(const std::shared_ptr<TBSyncUpload>&,
                                               const std::optional<std::string>&) override {
        return false;
    }
    void tbsyncManagerQuotaUpdated(const TBSyncQuota&) override {}
    bool tbsyncManagerSetExtendedAttribute(const std::string& key, const fnd::Value& value,
                                           const std::string& file) override {
        const fnd::Data bytes = value.toPlistData(fnd::Value::Format::Binary);
        return !bytes.empty() && fnd::ExtendedAttributes::set(full(file), key, bytes, fnd::ExtendedAttributes::NoFollow);
    }
    std::optional<fnd::Value> tbsyncManagerGetExtendedAttribute(const std::string& key,
                                                                const std::string& file) override {
        auto bytes = fnd::ExtendedAttributes::get(full(file), key, fnd::ExtendedAttributes::NoFollow);
        if (!bytes) return std::nullopt;
        return fnd::Value::fromPlistData(*bytes);
    }
    void tbsyncManagerSetFileCreationDate(const std::string& path, fnd::Date date) override {
        std::lock_guard lock(mutex);
        creationDates[path] = date;
    }
};

} // namespace tbsynctest
