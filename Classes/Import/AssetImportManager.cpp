#include "Classes/Import/AssetImportManager.h"

#include "Platform/Foundation/NotificationCenter.h"

AssetImportManager& AssetImportManager::sharedInstance() {
    static AssetImportManager instance;
    return instance;
}

void AssetImportManager::cancelImport() {
    if (!importing_) return;
    importing_ = false;
    fnd::NotificationCenter::defaultCenter().post(AssetImportManagerFinishedImportNotification, this);
}

void AssetImportManager::importStarted() {
    importing_ = true;
    currentImported_ = 0;
    currentTotal_ = 0;
    fnd::NotificationCenter::defaultCenter().post(AssetImportManagerStartedImportNotification, this);
}

void AssetImportManager::importProgressed(int imported, int total) {
    currentImported_ = imported;
    currentTotal_ = total;
    fnd::NotificationCenter::defaultCenter().post(AssetImportManagerUpdatedStatusNotification, this);
}

void AssetImportManager::importFinished() {
    if (!importing_) return;
    importing_ = false;
    fnd::NotificationCenter::defaultCenter().post(AssetImportManagerFinishedImportNotification, this);
}
