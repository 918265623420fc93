#pragma once
// What the grid of one album's pictures tells its album list.

#include <memory>
#include <vector>

class AssetPickerViewController;
class MediaFile;

class AssetPickerViewControllerDelegate {
public:
    virtual ~AssetPickerViewControllerDelegate() = default;
    virtual void assetPickerDidCancel(AssetPickerViewController&) {}
    // A pick has ended; the last item is the picked photo.
    virtual void assetPickerImportedAssets(AssetPickerViewController&, const std::vector<std::shared_ptr<MediaFile>>&) {}
};
