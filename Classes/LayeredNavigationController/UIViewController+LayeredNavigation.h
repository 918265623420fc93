#pragma once
// What every view controller can ask of the layered navigation it sits in: the container, the
// item of its layer, and a way to put toolbar items on the layer's (or the shared) toolbar. Each
// walks from the controller itself up through its parents, so a screen nested in another
// container inside a layer (a segmented container, say) still finds them.

#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <vector>

class LayeredNavigationController;
class LayeredNavigationItem;
namespace ui {
class NavigationBar;
class Toolbar;
} // namespace ui

// The first LayeredNavigationController met, the controller itself included; none outside one.
std::shared_ptr<LayeredNavigationController> layeredNavigationController(const ui::ViewController& controller);
// The item of the first LayerController met; none outside a layer.
std::shared_ptr<LayeredNavigationItem> layeredNavigationItem(const ui::ViewController& controller);
// Hands the items to every LayerController on the way up (not only the first).
void setLayeredToolbarItems(const ui::ViewController& controller, const std::vector<ui::BarButtonItem::Ptr>& items,
                            bool animated);

// The bars of a navigation container, platform or layered; none for any other controller (or
// none). Hiding the toolbar is not animated.
std::shared_ptr<ui::NavigationBar> navigationBarOf(const ui::ViewController::Ptr& container);
std::shared_ptr<ui::Toolbar> toolbarOf(const ui::ViewController::Ptr& container);
void setToolbarHiddenOf(const ui::ViewController::Ptr& container, bool hidden);
