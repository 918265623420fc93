#pragma once
// What the album list tells whoever opened it. Every operation is optional.

#include <memory>
#include <vector>

class AssetGroupPickerViewController;
class MediaFile;

class AssetGroupPickerViewControllerDelegate {
public:
    virtual ~AssetGroupPickerViewControllerDelegate() = default;
    // Cancel on the list (iPhone), or on a grid.
    virtual void assetGroupPickerDidCancel(AssetGroupPickerViewController&) {}
    // A pick has ended; the last item is the picked photo, a Picture held in memory in
    // single-pick mode.
    virtual void assetGroupPickerImportedAssets(AssetGroupPickerViewController&,
                                                const std::vector<std::shared_ptr<MediaFile>>&) {}
};
