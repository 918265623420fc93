#pragma once
// The photos and videos of one album (or of every album, for the "All" row) as a grid of square
// thumbnails, pushed by the album list. The user selects several (or one, in single-pick mode),
// narrows the grid to photos or videos, and imports the selection into a folder.
//
// The import copies each chosen asset on one background thread, inside a background task and one
// bulk-write bracket of the destination store, into a temporary file that the vault's import
// initialisers take over. An asset counts as imported only when every byte of it was read; a
// failed write stops the run (a full device is announced once). Status hops to the main thread
// wait for it; the counts are atomic.
//
// Main thread, except the copy thread's own steps.

#include "Classes/Browsing/GridListView.h"
#include "Classes/Import/AssetPickerItem.h"
#include "Classes/Import/AssetPickerViewControllerDelegate.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UIKit/ActivityIndicatorView.h"
#include "Platform/UIKit/SegmentedControl.h"
#include "Platform/UIKit/Toolbar.h"
#include "Platform/UIKit/ViewController.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

class EmptyMessageView;
class Folder;
class ImportStatusPanelView;
class MediaFile;

class AssetPickerViewController : public ui::ViewController, public GridListViewDelegate {
    FND_OBJECT()
public:
    using MediaList = std::vector<std::shared_ptr<MediaFile>>;
    using ItemList = std::vector<std::shared_ptr<AssetPickerItem>>;

    static constexpr double kItemSide = 79;
    // A chunk is the unit of the copy and of its progress: after each one the copy thread waits
    // for the status panel and looks for a stop. A run moves the progress bar in about
    // kProgressSteps steps, each a chunk of kChunkSize bytes at least and kLargestChunkSize at
    // most, so that a large run does not wait for the main thread dozens of times per photo.
    static constexpr std::size_t kChunkSize = 131072;
    static constexpr std::size_t kLargestChunkSize = std::size_t(8) << 20;
    static constexpr std::int64_t kProgressSteps = 1000;
    static constexpr int kRefreshInterval = 25;
    static constexpr double kPanelHeight = 64;
    static constexpr double kToolbarHeight = 44;
    static constexpr double kHeaderHeight = 45;
    static constexpr double kScrollToEndExcess = 110;
    static constexpr const char* kDateFormat = "dd-MMM-yyy HH:mm:ss";
    static constexpr const char* kVideoTempName = "import-temp.mov";
    static constexpr const char* kPhotoTempName = "import-picture";
    enum Filter { FilterNone = 0, FilterPhotos = 1, FilterVideos = 2, FilterAll = 3 };

    AssetPickerViewController();
    ~AssetPickerViewController() override;

    static bool isSupported() { return true; }

    // Configuration, before the view loads.
    std::shared_ptr<AssetPickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AssetPickerViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    unsigned groupType() const { return groupType_; }
    void setGroupType(unsigned type) { groupType_ = type; }
    std::optional<std::string> groupName() const;
    void setGroupName(std::optional<std::string> name);
    bool canPickPhotos() const { return canPickPhotos_; }
    void setCanPickPhotos(bool on) { canPickPhotos_ = on; }
    bool canPickVideos() const { return canPickVideos_; }
    void setCanPickVideos(bool on) { canPickVideos_ = on; }
    bool selectOneOnly() const { return selectOneOnly_; }
    void setSelectOneOnly(bool on) { selectOneOnly_ = on; }
    std::shared_ptr<Folder> importFolder() const { return importFolder_.lock(); }
    void setImportFolder(std::weak_ptr<Folder> folder) { importFolder_ = std::move(folder); }
    // The library read; the sandbox's unless set before the view loads.
    void setLibrary(std::shared_ptr<svc::PhotoLibrary> library) { library_ = std::move(library); }

    // State.
    const std::shared_ptr<GridListView>& gridListView() const { return gridListView_; }
    const ItemList& allAssets() const { return allAssets_; }
    const ItemList* filteredAssets() const;
    int assetTypeFilter() const { return assetTypeFilter_; }
    bool loaded() const { return loaded_; }
    ItemList importAssets() const;
    MediaList importedAssets() const;
    int totalItems() const { return totalItems_; }
    int importedItems() const { return importedItems_; }
    std::int64_t totalImportSize() const { return totalImportSize_; }
    std::int64_t doneImportSize() const { return doneImportSize_; }
    bool isImporting() const { return importing_; }
    bool isPreparing() const { return preparing_; }
    bool shouldCancelImporting() const { return shouldCancelImporting_; }
    const std::shared_ptr<ImportStatusPanelView>& statusView() const { return statusView_; }
    const std::shared_ptr<ui::Toolbar>& toolBar() const { return toolBar_; }
    const std::shared_ptr<ui::SegmentedControl>& segmentedControl() const { return segmentedControl_; }
    const std::shared_ptr<EmptyMessageView>& emptyMessageView() const { return emptyMessageView_; }
    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicator() const { return activityIndicator_; }

    // Actions.
    void actionSelectAll();
    void actionSelectNone();
    void actionSelectInvert();
    void actionMediaTypeChanged(fnd::Object* sender);
    void actionImport();
    // During a run: the stop request. Otherwise: tells the delegate the pick was cancelled.
    void actionCancel();
    void cancelImport() { actionCancel(); }
    void actionHide();

    ui::Size contentSizeForViewInPopover() const { return {480, 480}; }

    // GridListViewDelegate
    int numberOfItemsInListView(GridListView& grid) override;
    fnd::Size listViewSizeForItemAtIndex(GridListView& grid, int index) override;
    std::shared_ptr<GridItemView> listViewItemForIndex(GridListView& grid, int index) override;
    bool listViewCanSelectItemAtIndex(GridListView& grid, int index) override;
    void listViewDidSelectItemAtIndex(GridListView& grid, int index) override;

    // The photo's encoding with its edit, for an edited photo; none otherwise.
    static std::optional<fnd::Data> adjustedImageData(const svc::PhotoLibraryRepresentation& representation);
    // The name a photo or video gets in the vault for its date.
    static std::string importName(const svc::PhotoLibraryAsset& asset, bool hasFolder);
    // The chunk of a run that copies `totalBytes` in all.
    static std::size_t chunkSizeForRun(std::int64_t totalBytes);

protected:
    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didReceiveMemoryWarning() override;

private:
    void populateAssets();
    void finishedPopulating();
    void prepareVisibleThumbnails(GridListView& grid, const ItemList& items, int from);
    void updateCell(GridItemView& cell, AssetPickerItem& item);
    void updateVisibleCellOf(const std::shared_ptr<AssetPickerItem>& item);
    void updateSelectionStatus();
    void updateTitle(const std::string& title);
    void applyInsetAndOffset();
    void scrollToPreferredPosition();
    void showNoVideos();
    void hideNoVideos();
    void setNavigationBarModeImporting(bool importing);
    void showImportStatusView(bool animated);
    void hideImportStatusView(bool animated);
    bool isSelected(const std::shared_ptr<AssetPickerItem>& item) const;

    // The run.
    void doImportAssets();
    void copyPass(const ItemList& items, const std::shared_ptr<Folder>& folder);
    void importOne(AssetPickerItem& item, const std::shared_ptr<Folder>& folder);
    bool copyAsset(AssetPickerItem& item, const std::string& path);
    void reportWriteFailure(int errorCode);
    void statusImportTotalSize(std::int64_t total);
    void statusImportCopiedBytes(std::int64_t bytes);
    void statusImportedFile();
    void sendRefreshViewNotification();
    void finishedImport();
    void appendImported(const std::shared_ptr<MediaFile>& item);

    std::shared_ptr<svc::PhotoLibrary> library_;
    ItemList allAssets_, photoAssets_, videoAssets_;
    mutable std::mutex assetsLock_; // guards importAssets_, importedAssets_ and refusals_
    ItemList importAssets_;
    MediaList importedAssets_;
    // What the user is told, at the run's end, of assets the vault refused.
    std::vector<std::string> refusals_;
    std::shared_ptr<GridListView> gridListView_;
    bool loaded_ = false;
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicator_;
    int assetTypeFilter_ = FilterNone;
    std::shared_ptr<ui::Toolbar> toolBar_;
    std::shared_ptr<ui::View> filterHeader_;
    std::shared_ptr<ui::SegmentedControl> segmentedControl_;
    bool canPickPhotos_ = false;
    bool canPickVideos_ = true;
    bool selectOneOnly_ = false;
    std::optional<std::string> groupName_;
    unsigned groupType_ = 0;
    std::shared_ptr<EmptyMessageView> emptyMessageView_;
    std::shared_ptr<ImportStatusPanelView> statusView_;
    std::weak_ptr<Folder> importFolder_;
    std::weak_ptr<AssetPickerViewControllerDelegate> delegate_;

    std::atomic<int> totalItems_{0};
    std::atomic<int> importedItems_{0};
    std::atomic<std::int64_t> totalImportSize_{0};
    std::atomic<std::int64_t> doneImportSize_{0};
    std::atomic<bool> preparing_{false};
    std::atomic<bool> importing_{false};
    std::atomic<bool> shouldCancelImporting_{false};
    std::atomic<bool> writeFailureReported_{false};
    std::size_t chunkSize_ = kChunkSize; // the copy thread's
};
