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
