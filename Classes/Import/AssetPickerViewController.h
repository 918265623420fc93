#pragma once
// The grid of one album's pictures (or of every album's, for the "All" row), pushed by the album
// list. In single-pick mode a tap on a picture delivers it as an in-memory Picture and nothing is
// imported. Multiple selection and importing into a folder come with the camera-roll import.
//
// Main thread only.

#include "Classes/Import/AssetPickerViewControllerDelegate.h"
#include "Platform/Services/PhotoLibraryAsset.h"
#include "Platform/UIKit/ScrollView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <string>
#include <vector>

class AssetPickerViewController : public ui::ViewController {
    FND_OBJECT()
public:
    static constexpr double kThumbnailSide = 75;
    static constexpr double kSpacing = 4;

    AssetPickerViewController() = default;

    std::shared_ptr<AssetPickerViewControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<AssetPickerViewControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    void setAssets(std::vector<std::shared_ptr<svc::PhotoLibraryAsset>> assets) { assets_ = std::move(assets); }
    const std::vector<std::shared_ptr<svc::PhotoLibraryAsset>>& assets() const { return assets_; }
    unsigned groupType() const { return groupType_; }
    void setGroupType(unsigned type) { groupType_ = type; }
    const std::string& groupName() const { return groupName_; }
    void setGroupName(std::string name) { groupName_ = std::move(name); }
    bool canPickPhotos() const { return canPickPhotos_; }
    void setCanPickPhotos(bool on) { canPickPhotos_ = on; }
    bool selectOneOnly() const { return selectOneOnly_; }
    void setSelectOneOnly(bool on) { selectOneOnly_ = on; }

    // Where the picture of an asset lies in the grid's content, by index.
    ui::Rect frameForAssetAtIndex(std::size_t index) const;
    // Picks the asset: decoded at full-screen size and delivered as a Picture.
    void selectAssetAtIndex(std::size_t index);
    void actionCancel();

protected:
    void viewDidLoad() override;
    void viewWillLayoutSubviews() override;

private:
    std::weak_ptr<AssetPickerViewControllerDelegate> delegate_;
    std::vector<std::shared_ptr<svc::PhotoLibraryAsset>> assets_;
    unsigned groupType_ = 0;
    std::string groupName_;
    bool canPickPhotos_ = true;
    bool selectOneOnly_ = false;
    std::shared_ptr<ui::ScrollView> grid_;
    std::vector<std::shared_ptr<ui::View>> cells_;
};
