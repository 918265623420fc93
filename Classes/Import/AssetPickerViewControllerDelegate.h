#pragma once
// What the asset grid tells its album list. Every operation is optional; the asset check answers
// none when the delegate does not decide, which lets the asset through.

#include <memory>
#include <optional>
#include <vector>

class AssetPickerItem;
class AssetPickerViewController;
class MediaFile;

class AssetPickerViewControllerDelegate {
public:
    using MediaList = std::vector<std::shared_ptr<MediaFile>>;
    virtual ~AssetPickerViewControllerDelegate() = default;

    virtual void assetPickerDidCancel(AssetPickerViewController&) {}
    virtual void assetPickerStartedImportingAssets(AssetPickerViewController&, const MediaList&) {}
    // On the copy thread, before each asset.
    virtual std::optional<bool> assetPickerShouldImportAsset(AssetPickerViewController&, AssetPickerItem&) {
        return std::nullopt;
    }
    virtual void assetPickerUpdatedStatus(AssetPickerViewController&) {}
    // A run has ended; in single-pick mode without a folder the last item is the picked photo, a
    // Picture held in memory.
    virtual void assetPickerImportedAssets(AssetPickerViewController&, const MediaList&) {}
    virtual void assetPickerWillDisappearWhileImporting(AssetPickerViewController&) {}
    virtual void assetPickerWantsToHide(AssetPickerViewController&) {}
    virtual void assetPickerDidApplyOffset(AssetPickerViewController&) {}
    virtual void assetPickerDidSelectAsset(AssetPickerViewController&, AssetPickerItem&) {}
};
