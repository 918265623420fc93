#include "Classes/Settings/ServerSettingsGUILabelItem.h"

#include "External/libraries/HXUI/Settings/LabelCell.h"
#include "Platform/UIKit/ImageView.h"

FND_DEFINE_CLASS(ServerSettingsGUILabelItem, "ServerSettingsGUILabelItem", SettingsGUILabelItem, c) {
    c.factory();
}

ServerSettingsGUILabelItem::~ServerSettingsGUILabelItem() = default;

ui::View::Ptr ServerSettingsGUILabelItem::loadContentView() {
    busyView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    busyView_->setHidesWhenStopped(true);
    if (show_) busyView_->startAnimating();
    return nullptr;
}

void ServerSettingsGUILabelItem::showBusy() {
    show_ = true;
    if (!busyView_) return;
    placeBusyView();
    busyView_->startAnimating();
}

void ServerSettingsGUILabelItem::hideBusy() {
    show_ = false;
    if (busyView_) busyView_->stopAnimating();
}

void ServerSettingsGUILabelItem::updateCell() {
    SettingsGUILabelItem::updateCell();
    if (!busyView_) loadContentView();
    placeBusyView();
    if (show_)
        busyView_->startAnimating();
    else
        busyView_->stopAnimating();
}

void ServerSettingsGUILabelItem::placeBusyView() {
    auto cell = this->cell();
    if (!cell || !busyView_) return;
    auto icon = cell->imageView();
    auto host = cell->contentView();
    if (!host) return;
    if (busyView_->superview().get() != host.get()) {
        // A reused cell may still hold the wheel of the row it showed before, maybe spinning.
        const auto views = host->subviews();
        for (const auto& view : views)
            if (view != busyView_ && dynamic_cast<ui::ActivityIndicatorView*>(view.get())) view->removeFromSuperview();
        host->addSubview(busyView_);
    }
    const ui::Rect area = icon && !icon->isHidden() ? icon->frame() : ui::Rect(10, 0, 29, host->bounds().height());
    const auto size = busyView_->frame().size;
    busyView_->setFrame({area.x() + (area.width() - size.width) / 2, area.y() + (area.height() - size.height) / 2,
                         size.width, size.height});
}
