#include "External/libraries/HXUI/Settings/TranslucentBarInset.h"

#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/TableView.h"
#include "Platform/UIKit/TableViewController.h"

#include <algorithm>

void insetTableBelowTranslucentBar(ui::TableViewController& screen) {
    auto table = screen.isViewLoaded() ? screen.tableView() : nullptr;
    if (!table) return;
    double covered = 0;
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(screen.navigationController());
    if (nav && nav->isViewLoaded() && !nav->isNavigationBarHidden() &&
        nav->navigationBar()->isTranslucent() && table->isDescendantOfView(nav->view().get())) {
        // Measured in the navigation controller's view: a sheet still on its way in has no window.
        const auto& bar = nav->navigationBar();
        const auto* frame = nav->view().get();
        const double barBottom = bar->convertRectToView(bar->bounds(), frame).maxY();
        const double tableTop = table->convertRectToView(table->bounds(), frame).y();
        covered = std::max(0.0, barBottom - tableTop);
    }
    auto inset = table->contentInset();
    if (inset.top == covered) return;
    const bool atTop = table->contentOffset().y <= -inset.top;
    inset.top = covered;
    table->setContentInset(inset);
    table->setScrollIndicatorInsets(inset);
    if (atTop) table->setContentOffset({table->contentOffset().x, -covered});
}
