#pragma once
// The first screen of every pick from the device's photo library: the albums, saved photos
// first, then the photo stream, then by name, and a last "All" row; choosing one pushes the grid
// of its assets and relays the grid's events to this list's delegate. An empty library shows an
// empty-state message instead, a library the user refused shows why.
//
// Before system 6.0 the library went with the location permission: the list asks for it once per
// installation.
//
// Main thread only, except the relayed asset check of a run's copy thread.

#include "Classes/Import/AssetGroup.h"
#include "Classes/Import/AssetGroupPickerViewControllerDelegate.h"
#include "Classes/Import/AssetPickerAccessDenied.h"
#include "Classes/Import/AssetPickerViewController.h"
#include "Platform/Services/LocationManager.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class EmptyMessageView;
class Folder;
class HXPopoverController;

class AssetGroupPickerViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public AssetPickerViewControllerDelegate,
                                       public svc::LocationManagerDelegate {
    FND_OBJECT()
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kDefaultPopoverSide = 480;
    static constexpr unsigned kAllRowType = 1;
    static constexpr const char* kValidatedLocationKey = "assetGroupPickerValidatedLocation";

    AssetGroupPickerViewController() = default;
    ~AssetGroupPickerViewController() override;

    bool includePhotos() const { return includePhotos_; }
    void setIncludePhotos(bool on) { includePhotos_ = on; }
    bool includeVideos() const { return includeVideos_; }
    void setIncludeVideos(bool on) { includeVideos_ = on; }
    const std::shared_ptr<Folder>& folder() const { return folder_; }
    void setFolder(std::shared_ptr<Folder> folder) { folder_ = std::move(folder); }
    bool selectOneOnly() const { return selectOneOnly_; }
    void setSelectOneOnly(bool on) { selectOneOnly_ = on; }
    std::shared_ptr<AssetGroupPickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AssetGroupPickerViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    std::shared_ptr<HXPopoverController> popOverController() const { return popOverController_.lock(); }
    void setPopOverController(std::weak_ptr<HXPopoverController> popover) { popOverController_ = std::move(popover); }
    const std::shared_ptr<AssetPickerViewController>& currentAssetPicker() const { return currentAssetPicker_; }

    const std::vector<std::shared_ptr<AssetGroup>>& groups() const { return groups_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    const std::shared_ptr<EmptyMessageView>& emptyMessageView() const { return emptyMessageView_; }
    const std::shared_ptr<AssetPickerAccessDenied>& noAccessView() const { return noAccessView_; }
    const std::shared_ptr<svc::LocationManager>& locationManager() const { return locationManager_; }

    void cancelImport();
    ui::Size contentSizeForViewInPopover() const;
    std::uint32_t totalAssetCount() const;
    void actionCancel();

    // Table.
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;
    void tableViewWillDisplayCell(ui::TableView& tableView, ui::TableViewCell& cell,
                                  const ui::IndexPath& indexPath) override;

    // The grids' events, relayed.
    void assetPickerDidCancel(AssetPickerViewController& picker) override;
    void assetPickerStartedImportingAssets(AssetPickerViewController& picker, const MediaList& assets) override;
    std::optional<bool> assetPickerShouldImportAsset(AssetPickerViewController& picker, AssetPickerItem& item) override;
    void assetPickerUpdatedStatus(AssetPickerViewController& picker) override;
    void assetPickerImportedAssets(AssetPickerViewController& picker, const MediaList& assets) override;
    void assetPickerWillDisappearWhileImporting(AssetPickerViewController& picker) override;
    void assetPickerWantsToHide(AssetPickerViewController& picker) override;
    void assetPickerDidApplyOffset(AssetPickerViewController& picker) override;
    void assetPickerDidSelectAsset(AssetPickerViewController& picker, AssetPickerItem& item) override;

    // The one-time location request: the first answer ends it.
    void locationManagerDidUpdateToLocation(svc::LocationManager& manager, const svc::LocationCoordinate&) override;
    void locationManagerDidFailWithError(svc::LocationManager& manager, int code) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void validateLocationAccess();
    void getGroups();
    void finishedGettingGroups(int errorCode);
    void showEmptyMessage();
    void showAccessDenied();
    void stopLocation();

    std::vector<std::shared_ptr<AssetGroup>> groups_;
    bool includePhotos_ = true;
    bool includeVideos_ = false;
    std::shared_ptr<svc::LocationManager> locationManager_;
    std::shared_ptr<AssetPickerAccessDenied> noAccessView_;
    std::shared_ptr<EmptyMessageView> emptyMessageView_;
    std::shared_ptr<svc::PhotoLibrary> library_;
    std::shared_ptr<Folder> folder_;
    bool selectOneOnly_ = false;
    std::shared_ptr<AssetPickerViewController> currentAssetPicker_;
    std::weak_ptr<AssetGroupPickerViewControllerDelegate> delegate_;
    std::weak_ptr<HXPopoverController> popOverController_;
    std::shared_ptr<ui::TableView> tableView_;
};
