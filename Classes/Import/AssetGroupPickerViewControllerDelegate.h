#pragma once
// What the album list tells whoever opened it: its own events and those of the grids it pushed.
// Every operation is optional; the asset check answers none when the delegate does not decide,
// which lets the asset through.

#include <memory>
#include <optional>
#include <vector>

class AssetGroupPickerViewController;
class AssetPickerItem;
class AssetPickerViewController;
class MediaFile;

class AssetGroupPickerViewControllerDelegate {
public:
    using MediaList = std::vector<std::shared_ptr<MediaFile>>;
    virtual ~AssetGroupPickerViewControllerDelegate() = default;

    // Cancel on the list (iPhone), or on a grid outside a run.
    virtual void assetGroupPickerDidCancel(AssetGroupPickerViewController&) {}
    virtual void assetGroupPickerStartedImportingAssets(AssetGroupPickerViewController&, const MediaList&) {}
    // On the copy thread, before each asset.
    virtual std::optional<bool> assetGroupPickerShouldImportAsset(AssetGroupPickerViewController&, AssetPickerItem&) {
        return std::nullopt;
    }
    // A run has ended; in single-pick mode without a folder the last item is the picked photo, a
    // Picture held in memory.
    virtual void assetGroupPickerImportedAssets(AssetGroupPickerViewController&, const MediaList&) {}
    virtual void assetPickerUpdatedStatus(AssetPickerViewController&) {}
    virtual void assetPickerWillDisappearWhileImporting(AssetPickerViewController&) {}
    virtual void assetPickerWantsToHide(AssetPickerViewController&) {}
    virtual void assetPickerDidApplyOffset(AssetPickerViewController&) {}
    virtual void assetPickerDidSelectAsset(AssetPickerViewController&, AssetPickerItem&) {}
};
