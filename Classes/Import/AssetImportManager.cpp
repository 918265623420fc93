#include "Classes/Import/AssetImportManager.h"

#include "Classes/Model/Folder.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/FileManagement/FileStoreProtocol.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"

#include <cstdint>
#include <mutex>

namespace {

std::mutex instanceLock;
std::shared_ptr<AssetImportManager>& instance() {
    static std::shared_ptr<AssetImportManager> manager;
    return manager;
}

} // namespace

std::shared_ptr<AssetImportManager> AssetImportManager::shared() {
    std::lock_guard lock(instanceLock);
    if (!instance()) instance() = std::make_shared<AssetImportManager>();
    return instance();
}

AssetImportManager& AssetImportManager::sharedInstance() { return *shared(); }

void AssetImportManager::resetForTesting() {
    std::lock_guard lock(instanceLock);
    instance() = nullptr;
}

void AssetImportManager::post(const char* name, const void* object) {
    fnd::NotificationCenter::defaultCenter().post(name, object);
}

void AssetImportManager::importIntoFolder(const std::shared_ptr<Folder>& folder) {
    if (assetGroupPicker_) {
        displayCurrentImportPicker();
        return;
    }
    auto picker = std::make_shared<AssetGroupPickerViewController>();
    picker->setDelegate(std::static_pointer_cast<AssetGroupPickerViewControllerDelegate>(shared_from_this()));
    picker->setFolder(folder);
    picker->setIncludePhotos(showPhotos_);
    picker->setIncludeVideos(showVideos_);
    picker->setWantsFullScreenLayout(true);
    const char* key = showPhotos_ && showVideos_ ? "Import Media" : showPhotos_ ? "Import Photos" : "Import Videos";
    picker->setTitle(fnd::Bundle::mainBundle()->localizedString(key, ""));
    // Kept until the owner imports or cancels: the screen that shows it finds it here.
    offeredPicker_ = picker;
    post(AssetImportManagerNeedsDisplayNotification, picker.get());
}

void AssetImportManager::displayCurrentImportPicker() {
    post(AssetImportManagerNeedsDisplayNotification, assetPickerViewController().get());
}

ui::ViewController::Ptr AssetImportManager::assetPickerViewController() const {
    if (importNavController_) return importNavController_;
    if (assetGroupPicker_) return assetGroupPicker_;
    return offeredPicker_;
}

ui::ViewController::Ptr AssetImportManager::pickerToShow(const void* notificationObject) const {
    // The object is the picker the manager made; it keeps it as its current one.
    ui::ViewController::Ptr picker = assetPickerViewController();
    if (picker && picker.get() == notificationObject) return picker;
    if (assetGroupPicker_ && static_cast<const void*>(assetGroupPicker_.get()) == notificationObject)
        return assetGroupPicker_;
    return picker;
}

void AssetImportManager::cancelImport() {
    if (assetGroupPicker_) assetGroupPicker_->cancelImport();
}

void AssetImportManager::assetGroupPickerStartedImportingAssets(AssetGroupPickerViewController& picker, const MediaList&) {
    importNavController_ = picker.navigationController();
    assetGroupPicker_ = picker.sharedSelf<AssetGroupPickerViewController>();
    offeredPicker_ = nullptr;
    isImporting_ = true;
    post(AssetImportManagerStartedImportNotification, this);
}

std::optional<bool> AssetImportManager::assetGroupPickerShouldImportAsset(AssetGroupPickerViewController& picker,
                                                                         AssetPickerItem& item) {
    auto folder = picker.folder();
    auto store = folder ? folder->fileStore() : nullptr;
    auto quota = store ? store->quota() : nullptr;
    if (!quota) return true;
    auto representation = item.asset()->defaultRepresentation();
    const FileStoreQuotaEstimate estimate =
        quota->estimateQuotaForFile(representation->relativePath(), representation->size());
    // 64-bit: the sum of two 32-bit figures may not fit either.
    const bool exceeded = quota->isExceeded() ||
                          std::int64_t{quota->used()} + std::int64_t{estimate.used} > std::int64_t{quota->total()};
    if (exceeded) quota->triggerQuotaExceeded();
    return !exceeded;
}

void AssetImportManager::assetPickerUpdatedStatus(AssetPickerViewController& picker) {
    currentImported_ = picker.importedItems();
    currentTotal_ = picker.totalItems();
    post(AssetImportManagerUpdatedStatusNotification, this);
}

void AssetImportManager::assetPickerWillDisappearWhileImporting(AssetPickerViewController& picker) {
    if (hiddenPicker_) return;
    isHidden_ = true;
    hiddenPicker_ = picker.sharedSelf<AssetPickerViewController>();
}

void AssetImportManager::assetPickerWantsToHide(AssetPickerViewController& picker) {
    assetPickerWillDisappearWhileImporting(picker);
    post(AssetImportManagerWantsToHideNotification, this);
}

void AssetImportManager::assetGroupPickerImportedAssets(AssetGroupPickerViewController& picker, const MediaList&) {
    isImporting_ = false;
    if (DeviceType::isiPadUI()) {
        post(AssetImportManagerFinishedImportNotification, this);
    } else {
        auto presented = picker.navigationController();
        const bool shown = presented && presented->presentingViewController();
        if (isHidden_ || !shown) {
            post(AssetImportManagerFinishedImportNotification, this);
        } else {
            auto self = shared_from_this();
            picker.dismissViewControllerAnimated(true, [self] { self->post(AssetImportManagerFinishedImportNotification, self.get()); });
        }
        isHidden_ = false;
        hiddenPicker_ = nullptr;
    }
    importNavController_ = nullptr;
    assetGroupPicker_ = nullptr;
    offeredPicker_ = nullptr;
}

void AssetImportManager::assetGroupPickerDidCancel(AssetGroupPickerViewController& picker) {
    offeredPicker_ = nullptr;
    post(AssetImportManagerCancelledImportNotification, this);
    if (!DeviceType::isiPadUI()) picker.dismissViewControllerAnimated(true);
}

void AssetImportManager::beginImportForTesting() {
    isImporting_ = true;
    currentImported_ = 0;
    currentTotal_ = 0;
    post(AssetImportManagerStartedImportNotification, this);
}

void AssetImportManager::reportProgressForTesting(int imported, int total) {
    currentImported_ = imported;
    currentTotal_ = total;
    post(AssetImportManagerUpdatedStatusNotification, this);
}

void AssetImportManager::endImportForTesting() {
    if (!isImporting_) return;
    isImporting_ = false;
    post(AssetImportManagerFinishedImportNotification, this);
}
