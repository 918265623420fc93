#include "Classes/LayeredNavigationController/LayeredNavigationItem.h"

#include "Classes/LayeredNavigationController/LayerController.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/UIKit/NavigationBar.h"

FND_DEFINE_CLASS(LayeredNavigationItem, "LayeredNavigationItem", fnd::Object, c) {
    c.factory();
}

LayeredNavigationItem::~LayeredNavigationItem() = default;

ui::NavigationItem::Ptr LayeredNavigationItem::barTopItem() const {
    auto layer = layerController();
    if (!layer || !layer->navigationBar()) return nullptr;
    return layer->navigationBar()->topItem();
}

void LayeredNavigationItem::setTitle(const std::string& title) {
    title_ = title;
    if (auto item = barTopItem()) item->setTitle(activeTitle());
}

std::string LayeredNavigationItem::activeTitle() const {
    if (!title_.empty()) return title_;
    auto layer = layerController();
    if (layer && layer->contentViewController()) return layer->contentViewController()->title();
    return {};
}

void LayeredNavigationItem::setTitleView(ui::View::Ptr view) {
    titleView_ = std::move(view);
    if (auto item = barTopItem()) item->setTitleView(titleView_);
}

void LayeredNavigationItem::setLeftBarButtonItem(ui::BarButtonItem::Ptr item, bool animated) {
    leftBarButtonItem_ = std::move(item);
    if (auto top = barTopItem()) top->setLeftBarButtonItem(leftBarButtonItem_, animated);
}

void LayeredNavigationItem::setRightBarButtonItem(ui::BarButtonItem::Ptr item, bool animated) {
    rightBarButtonItem_ = std::move(item);
    if (auto top = barTopItem()) top->setRightBarButtonItem(rightBarButtonItem_, animated);
}

void LayeredNavigationItem::setHidesBackButton(bool hides, bool animated) {
    (void)animated; // the bar always animates this change
    hidesBackButton_ = hides;
    if (auto top = barTopItem()) top->setHidesBackButton(hides, true);
}
