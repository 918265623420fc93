#include "Classes/LayeredNavigationController/UIViewController+LayeredNavigation.h"

#include "Classes/LayeredNavigationController/LayerController.h"
#include "Classes/LayeredNavigationController/LayeredNavigationController.h"
#include "Platform/UIKit/NavigationController.h"

namespace {

ui::ViewController::Ptr selfOf(const ui::ViewController& controller) {
    return const_cast<ui::ViewController&>(controller).sharedSelf<ui::ViewController>();
}

} // namespace

std::shared_ptr<LayeredNavigationController> layeredNavigationController(const ui::ViewController& controller) {
    for (auto vc = selfOf(controller); vc; vc = vc->parentViewController())
        if (auto container = std::dynamic_pointer_cast<LayeredNavigationController>(vc)) return container;
    return nullptr;
}

std::shared_ptr<LayeredNavigationItem> layeredNavigationItem(const ui::ViewController& controller) {
    for (auto vc = selfOf(controller); vc; vc = vc->parentViewController())
        if (auto layer = std::dynamic_pointer_cast<LayerController>(vc)) return layer->layeredNavigationItem();
    return nullptr;
}

void setLayeredToolbarItems(const ui::ViewController& controller, const std::vector<ui::BarButtonItem::Ptr>& items,
                            bool animated) {
    for (auto vc = selfOf(controller); vc; vc = vc->parentViewController())
        if (auto layer = std::dynamic_pointer_cast<LayerController>(vc)) layer->setToolbarItems(items, animated);
}

std::shared_ptr<ui::NavigationBar> navigationBarOf(const ui::ViewController::Ptr& container) {
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(container)) return nav->navigationBar();
    if (auto layered = std::dynamic_pointer_cast<LayeredNavigationController>(container))
        return layered->navigationBar();
    return nullptr;
}

std::shared_ptr<ui::Toolbar> toolbarOf(const ui::ViewController::Ptr& container) {
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(container)) return nav->toolbar();
    if (auto layered = std::dynamic_pointer_cast<LayeredNavigationController>(container)) return layered->toolbar();
    return nullptr;
}

void setToolbarHiddenOf(const ui::ViewController::Ptr& container, bool hidden) {
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(container))
        nav->setToolbarHidden(hidden, false);
    else if (auto layered = std::dynamic_pointer_cast<LayeredNavigationController>(container))
        layered->setToolbarHidden(hidden, false);
}
