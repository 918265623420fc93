#include "Classes/Import/AssetPickerViewController.h"

#include "Classes/Model/Picture.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationItem.h"

#include <algorithm>
#include <cmath>

FND_DEFINE_CLASS(AssetPickerViewController, "AssetPickerViewController", ui::ViewController, c) {}

ui::Rect AssetPickerViewController::frameForAssetAtIndex(std::size_t index) const {
    const double width = isViewLoaded() ? grid_->bounds().width() : 320;
    const int columns = std::max(1, static_cast<int>((width - kSpacing) / (kThumbnailSide + kSpacing)));
    // The columns share the spare width, so the grid fills the screen edge to edge.
    const double side = std::floor((width - kSpacing * (columns + 1)) / columns);
    const std::size_t row = index / columns, column = index % columns;
    return {kSpacing + double(column) * (side + kSpacing), kSpacing + double(row) * (side + kSpacing), side, side};
}

void AssetPickerViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    auto self = sharedSelf<AssetPickerViewController>();
    view()->setBackgroundColor(ui::look::color("BackgroundColor", ui::look::Family::Light));
    grid_ = std::make_shared<ui::ScrollView>(view()->bounds());
    grid_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    grid_->setAlwaysBounceVertical(true);
    view()->addSubview(grid_);
    navigationItem()->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        fnd::TargetAction(self, "actionCancel", &AssetPickerViewController::actionCancel)));
    for (std::size_t i = 0; i < assets_.size(); ++i) {
        auto cell = ui::Button::buttonWithType(ui::ButtonType::Custom);
        cell->setBackgroundColor(ui::look::color("SecondarySurfaceColor", ui::look::Family::Light));
        cell->setClipsToBounds(true);
        if (canPickPhotos_) cell->setImage(assets_[i]->thumbnail(), ui::ControlStateNormal);
        std::weak_ptr<AssetPickerViewController> weak = self;
        cell->addTarget(fnd::TargetAction(self, "assetTapped:",
                                          std::function<void(AssetPickerViewController&, fnd::Object*)>(
                                              [i](AssetPickerViewController& picker, fnd::Object*) {
                                                  picker.selectAssetAtIndex(i);
                                              })),
                        ui::ControlEventTouchUpInside);
        grid_->addSubview(cell);
        cells_.push_back(cell);
    }
}

void AssetPickerViewController::viewWillLayoutSubviews() {
    if (!grid_) return;
    for (std::size_t i = 0; i < cells_.size(); ++i) cells_[i]->setFrame(frameForAssetAtIndex(i));
    const double bottom = cells_.empty() ? 0 : frameForAssetAtIndex(cells_.size() - 1).maxY() + kSpacing;
    grid_->setContentSize({grid_->bounds().width(), bottom});
}

void AssetPickerViewController::selectAssetAtIndex(std::size_t index) {
    // Picking several for an import into a folder belongs to the camera-roll import.
    if (index >= assets_.size() || !canPickPhotos_ || !selectOneOnly_) return;
    auto image = assets_[index]->fullScreenImage();
    if (!image) return; // a picture that cannot be read is not offered as a pick
    auto picture = Picture::fromImage(image, nullptr, nullptr, nullptr);
    if (!picture) return;
    if (auto delegate = delegate_.lock())
        delegate->assetPickerImportedAssets(*this, std::vector<std::shared_ptr<MediaFile>>{picture});
}

void AssetPickerViewController::actionCancel() {
    if (auto delegate = delegate_.lock()) delegate->assetPickerDidCancel(*this);
}
