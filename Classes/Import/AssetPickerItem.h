#pragma once
// One asset in the asset grid: the library's asset and its square thumbnail, made on first read
// and dropped on a memory warning.
//
// The thumbnail is read on the main thread; the asset on any.

#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Object.h"
#include "Platform/Services/PhotoLibraryAsset.h"

#include <memory>

class AssetPickerItem : public fnd::Object {
    FND_OBJECT()
public:
    explicit AssetPickerItem(std::shared_ptr<svc::PhotoLibraryAsset> asset) : asset_(std::move(asset)) {}

    const std::shared_ptr<svc::PhotoLibraryAsset>& asset() const { return asset_; }
    const gfx::Image::Ptr& thumbnail();
    void dropThumbnail() { thumbnail_ = nullptr; }
    bool hasThumbnail() const { return thumbnail_ != nullptr; }
    bool selected() const { return selected_; }
    void setSelected(bool selected) { selected_ = selected; }
    bool isVideo() const { return asset_->isVideo(); }

private:
    std::shared_ptr<svc::PhotoLibraryAsset> asset_;
    gfx::Image::Ptr thumbnail_;
    bool selected_ = false;
};
