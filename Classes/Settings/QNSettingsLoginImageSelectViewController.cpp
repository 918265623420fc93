#include "Classes/Settings/QNSettingsLoginImageSelectViewController.h"

#include "Classes/Browsing/GridListView.h"
#include "Classes/Browsing/TotalCountView.h"
#include "Classes/Import/AssetPickerGridItemView.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNAccountImage.h"
#include "Classes/Model/QNSettings.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/ScrollView.h"

FND_DEFINE_CLASS(QNSettingsLoginImageSelectViewController, "QNSettingsLoginImageSelectViewController",
                 ui::ViewController, c) {
    c.factory();
}

QNSettingsLoginImageSelectViewController::QNSettingsLoginImageSelectViewController()
    : files_(QNAccountImage::allImages()) {}

QNSettingsLoginImageSelectViewController::~QNSettingsLoginImageSelectViewController() = default;

void QNSettingsLoginImageSelectViewController::loadView() {
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 416));
    root->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    gridView_ = std::make_shared<GridListView>(root->bounds());
    gridView_->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    gridView_->setDelegate(std::static_pointer_cast<GridListViewDelegate>(
        sharedSelf<QNSettingsLoginImageSelectViewController>()));
    gridView_->setBackgroundColor(gfx::Color::whiteColor());
    gridView_->setScrollViewBackgroundColor(gfx::Color::whiteColor());
    gridView_->scrollView()->setContentInset({});
    if (gridView_->totalCountView()) gridView_->totalCountView()->setHidden(true);
    root->addSubview(gridView_);
    setView(root);
}

void QNSettingsLoginImageSelectViewController::updateCell(GridItemView& cell, const QNAccountImage& file) {
    cell.labelView()->setText("");
    cell.durationLabelView()->setText("");
    cell.camIconView()->setHidden(true);
    cell.setIsDirectory(false);
    if (cell.backgroundView()) cell.backgroundView()->setHidden(false);
    cell.labelBackgroundView()->setHidden(true);
    cell.taggedView()->setHidden(true);
    cell.setThumbnail(file.thumbnailImage());
}

int QNSettingsLoginImageSelectViewController::numberOfItemsInListView(GridListView&) { return int(files_.size()); }

fnd::Size QNSettingsLoginImageSelectViewController::listViewSizeForItemAtIndex(GridListView&, int) {
    return {kItemSize, kItemSize};
}

std::shared_ptr<GridItemView> QNSettingsLoginImageSelectViewController::listViewItemForIndex(GridListView& grid,
                                                                                              int index) {
    if (index < 0 || index >= int(files_.size())) return nullptr;
    auto cell = grid.dequeueReusableCellWithIdentifier(AssetPickerGridItemView::kReuseIdentifier);
    if (!cell) cell = std::make_shared<AssetPickerGridItemView>();
    updateCell(*cell, *files_[std::size_t(index)]);
    return cell;
}

void QNSettingsLoginImageSelectViewController::listViewDidSelectItemAtIndex(GridListView&, int index) {
    if (!account_ || index < 0 || index >= int(files_.size())) return;
    account_->setLoginImage(files_[std::size_t(index)]);
    fnd::NotificationCenter::defaultCenter().post(QNSettings::kQNSettingsAccountUpdated, account_.get());
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->popViewControllerAnimated(true);
}
