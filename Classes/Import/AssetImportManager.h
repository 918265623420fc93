#pragma once
// The import from the device's photo library (the camera roll) into a folder. It makes the album
// list for the folder screens to show, follows the running import so that its picker can be
// hidden and shown again while the copy goes on, checks each asset against the destination's
// storage quota, and tells the screens what happens through six notifications (main thread, no
// user information; PhotoLibraryImport names them and is what the folder screens see of it).
//
// One per process; main thread, except the quota check on the copy thread.

#include "Classes/Browsing/PhotoLibraryImport.h"
#include "Classes/Import/AssetGroupPickerViewController.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/ViewController.h"

#include <atomic>
#include <memory>

class Folder;


class AssetImportManager : public PhotoLibraryImport,
                           public AssetGroupPickerViewControllerDelegate,
                           public std::enable_shared_from_this<AssetImportManager> {
public:
    static AssetImportManager& sharedInstance();
    static std::shared_ptr<AssetImportManager> shared();
    static void resetForTesting();

    bool showPhotos() const { return showPhotos_; }
    void setShowPhotos(bool on) override { showPhotos_ = on; }
    bool showVideos() const { return showVideos_; }
    void setShowVideos(bool on) override { showVideos_ = on; }
    bool isImporting() const override { return isImporting_; }
    int currentTotal() const override { return currentTotal_; }
    int currentImported() const override { return currentImported_; }
    const ui::ViewController::Ptr& importNavController() const override { return importNavController_; }
    const std::shared_ptr<AssetGroupPickerViewController>& assetGroupPicker() const { return assetGroupPicker_; }
    const std::shared_ptr<AssetPickerViewController>& hiddenPicker() const { return hiddenPicker_; }
    bool hasHiddenPicker() const override { return hiddenPicker_ != nullptr; }
    bool isHidden() const { return isHidden_; }

    // Shows the running import, or a new album list for the folder; the observer of
    // AssetImportManagerNeedsDisplayNotification presents the notification's object.
    void importIntoFolder(const std::shared_ptr<Folder>& folder) override;
    void displayCurrentImportPicker();
    // The running import's screen, else the album list offered and not yet used, else none.
    ui::ViewController::Ptr assetPickerViewController() const;
    // That screen, or the album list, when the notification's object names it.
    ui::ViewController::Ptr pickerToShow(const void* notificationObject) const override;
    void cancelImport();
    // The status an import run reports, without a run: screens showing the status line are
    // tested with these.
    void beginImportForTesting();
    void reportProgressForTesting(int imported, int total);
    void endImportForTesting();

    // AssetGroupPickerViewControllerDelegate
    void assetGroupPickerDidCancel(AssetGroupPickerViewController& picker) override;
    void assetGroupPickerStartedImportingAssets(AssetGroupPickerViewController& picker, const MediaList& assets) override;
    std::optional<bool> assetGroupPickerShouldImportAsset(AssetGroupPickerViewController& picker,
                                                          AssetPickerItem& item) override;
    void assetGroupPickerImportedAssets(AssetGroupPickerViewController& picker, const MediaList& assets) override;
    void assetPickerUpdatedStatus(AssetPickerViewController& picker) override;
    void assetPickerWillDisappearWhileImporting(AssetPickerViewController& picker) override;
    void assetPickerWantsToHide(AssetPickerViewController& picker) override;

private:
    void post(const char* name, const void* object);

    bool showPhotos_ = true;
    bool showVideos_ = true;
    std::atomic<bool> isImporting_{false};
    ui::ViewController::Ptr importNavController_;
    int currentTotal_ = 0;
    int currentImported_ = 0;
    std::shared_ptr<AssetGroupPickerViewController> assetGroupPicker_;
    std::shared_ptr<AssetGroupPickerViewController> offeredPicker_;
    bool isHidden_ = false;
    std::shared_ptr<AssetPickerViewController> hiddenPicker_;
};
