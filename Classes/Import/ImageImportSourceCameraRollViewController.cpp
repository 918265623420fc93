#include "Classes/Import/ImageImportSourceCameraRollViewController.h"

#include "Classes/Browsing/GridListView.h"
#include "Classes/Import/AssetPickerItem.h"
#include "Classes/Import/AssetPickerViewController.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/UIKit/TableView.h"

FND_DEFINE_CLASS(ImageImportSourceCameraRollViewController, "ImageImportSourceCameraRollViewController",
                 ImageImportSourceViewController, c) {}

double ImageImportSourceCameraRollViewController::listTopInset() { return DeviceType::isiPadUI() ? 210 : 190; }
double ImageImportSourceCameraRollViewController::gridTopInset() { return DeviceType::isiPadUI() ? 180 : 160; }

std::shared_ptr<ImageImportSourceCameraRollViewController> ImageImportSourceCameraRollViewController::make() {
    auto source = std::make_shared<ImageImportSourceCameraRollViewController>();
    auto list = std::make_shared<AssetGroupPickerViewController>();
    list->setIncludePhotos(true);
    list->setIncludeVideos(false);
    list->setSelectOneOnly(true);
    list->view();
    if (const auto& table = list->tableView()) table->setContentInset({listTopInset(), 0, 0, 0});
    list->setDelegate(std::static_pointer_cast<AssetGroupPickerViewControllerDelegate>(source));
    source->setRootViewController(list);
    source->setTitle("Device");
    return source;
}

void ImageImportSourceCameraRollViewController::assetPickerDidApplyOffset(AssetPickerViewController& grid) {
    const auto& list = grid.gridListView();
    if (!list) return;
    const double top = gridTopInset();
    list->scrollView()->setContentInset({top, 0, 0, 0});
    list->setContentOffset({0, -top});
    list->scrollView()->setContentOffset({0, -top});
}

void ImageImportSourceCameraRollViewController::assetPickerDidSelectAsset(AssetPickerViewController&,
                                                                          AssetPickerItem& item) {
    pickImage(item.thumbnail());
}
