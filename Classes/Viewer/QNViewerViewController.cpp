#include "Classes/Viewer/QNViewerViewController.h"

#include "External/libraries/Core/DeviceType.h"

#include <algorithm>

FND_DEFINE_CLASS(QNViewerViewController, "QNViewerViewController", ImageSlideShowViewController, c) {
    c.factory();
}

QNViewerViewController::QNViewerViewController() = default;
QNViewerViewController::~QNViewerViewController() = default;

std::shared_ptr<File> QNViewerViewController::currentFile() const {
    const auto& shown = folder();
    if (!shown) return nullptr;
    const auto items = shown->subItems();
    const int index = picIndex();
    if (!items || index < 0 || std::size_t(index) >= items->size()) return nullptr;
    return (*items)[std::size_t(index)];
}

void QNViewerViewController::hideToolbars() {
    if (toolbar()) toolbar()->setAlpha(0);
    if (auto header = supplementaryHeaderView()) header->setAlpha(0);
    if (isModalViewer_ && navigationBar()) navigationBar()->setAlpha(0);
}

void QNViewerViewController::showToolbars() {
    if (toolbar()) toolbar()->setAlpha(1);
    if (auto header = supplementaryHeaderView()) header->setAlpha(1);
    if (isModalViewer_ && navigationBar()) navigationBar()->setAlpha(1);
}

double QNViewerViewController::headerItemsWidth() const {
    if (isModalViewer_) return DeviceType::isiPadUI() ? 200 : 100;
    double width = 0;
    if (toolbar())
        for (const auto& item : toolbar()->items()) width += std::max(item ? item->width() : 0.0, 22.0);
    return width;
}

void QNViewerViewController::setToolbarItemsAnimated(bool animated) {
    auto bar = toolbar();
    if (!bar) return;
    if (isModalViewer_) {
        // The movie's controls take the navigation item's title place.
        ui::View::Ptr title;
        if (!additionalToolbarItemsCenter_.empty() && additionalToolbarItemsCenter_.back())
            title = additionalToolbarItemsCenter_.back()->customView();
        navigationItem()->setTitleView(title);
        return;
    }
    std::vector<std::shared_ptr<ui::BarButtonItem>> items;
    auto spacer = std::make_shared<ui::BarButtonItem>(ui::BarButtonSystemItem::FlexibleSpace);
    items.push_back(spacer);
    for (const auto& item : additionalToolbarItemsCenter_) items.push_back(item);
    items.push_back(spacer);
    bar->setItems(items, animated);
}
