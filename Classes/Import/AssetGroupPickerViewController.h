#pragma once
// The first screen of every pick from the device's photo library: the albums, saved photos
// first, then the photo stream, then by name, and a last "All" row; choosing one pushes the grid
// of its pictures and relays the grid's events to this list's delegate. An empty library shows
// an empty-state message instead, a library the user refused shows why.
//
// Main thread only.

#include "Classes/Import/AssetGroupPickerViewControllerDelegate.h"
#include "Classes/Import/AssetPickerViewController.h"
#include "Platform/Services/PhotoLibrary.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class Folder;

class AssetGroupPickerViewController : public ui::ViewController,
                                       public ui::TableViewDataSource,
                                       public ui::TableViewDelegate,
                                       public AssetPickerViewControllerDelegate {
    FND_OBJECT()
public:
    static constexpr double kRowHeight = 50;
    static constexpr double kDefaultPopoverSide = 480;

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
    const std::shared_ptr<AssetPickerViewController>& currentAssetPicker() const { return currentAssetPicker_; }

    const std::vector<std::shared_ptr<svc::PhotoLibraryGroup>>& groups() const { return groups_; }
    const std::shared_ptr<ui::TableView>& tableView() const { return tableView_; }
    // The message shown instead of the albums, when there is one.
    const std::shared_ptr<ui::View>& emptyMessageView() const { return emptyMessageView_; }
    const std::shared_ptr<ui::View>& noAccessView() const { return noAccessView_; }

    // The number of pictures an album offers under the list's filter.
    std::size_t countOfGroup(const svc::PhotoLibraryGroup& group) const;
    std::size_t totalAssetCount() const;
    void actionCancel();

    // Table.
    int tableViewNumberOfRowsInSection(ui::TableView& tableView, int section) override;
    std::shared_ptr<ui::TableViewCell> tableViewCellForRowAtIndexPath(ui::TableView& tableView,
                                                                       const ui::IndexPath& indexPath) override;
    void tableViewDidSelectRowAtIndexPath(ui::TableView& tableView, const ui::IndexPath& indexPath) override;

    // The grids' events, relayed.
    void assetPickerDidCancel(AssetPickerViewController& picker) override;
    void assetPickerImportedAssets(AssetPickerViewController& picker,
                                   const std::vector<std::shared_ptr<MediaFile>>& assets) override;

protected:
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;

private:
    void getGroups();
    std::shared_ptr<ui::View> messageView(const std::string& title, const std::string& message);

    std::vector<std::shared_ptr<svc::PhotoLibraryGroup>> groups_;
    bool includePhotos_ = true;
    bool includeVideos_ = false;
    std::shared_ptr<ui::View> noAccessView_;
    std::shared_ptr<ui::View> emptyMessageView_;
    std::shared_ptr<svc::PhotoLibrary> library_;
    std::shared_ptr<Folder> folder_;
    bool selectOneOnly_ = false;
    std::shared_ptr<AssetPickerViewController> currentAssetPicker_;
    std::weak_ptr<AssetGroupPickerViewControllerDelegate> delegate_;
    std::shared_ptr<ui::TableView> tableView_;
};
