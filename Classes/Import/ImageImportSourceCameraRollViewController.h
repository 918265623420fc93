#pragma once
// The chooser's "Device" source: the album list and grid of the camera-roll import, photos only,
// one at a time. A tapped photo's square thumbnail is the candidate.

#include "Classes/Import/AssetGroupPickerViewController.h"
#include "Classes/Import/AssetGroupPickerViewControllerDelegate.h"
#include "Classes/Import/ImageImportSourceViewController.h"

class ImageImportSourceCameraRollViewController : public ImageImportSourceViewController,
                                                  public AssetGroupPickerViewControllerDelegate {
    FND_OBJECT()
public:
    static std::shared_ptr<ImageImportSourceCameraRollViewController> make();
    ImageImportSourceCameraRollViewController() = default;

    // Room for the chooser's header and segment bar above the list and the grid.
    static double listTopInset();
    static double gridTopInset();

    std::shared_ptr<AssetGroupPickerViewController> albumList() const {
        return std::static_pointer_cast<AssetGroupPickerViewController>(rootViewController());
    }
    void assetPickerDidApplyOffset(AssetPickerViewController& grid) override;
    void assetPickerDidSelectAsset(AssetPickerViewController& grid, AssetPickerItem& item) override;
};
