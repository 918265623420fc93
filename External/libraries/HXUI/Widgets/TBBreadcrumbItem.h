#pragma once
// One breadcrumb of the trail: a button that remembers the navigation item it stands for.

#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/NavigationItem.h"

#include <memory>

class TBBreadcrumbItem : public ui::Button {
    FND_OBJECT()
public:
    explicit TBBreadcrumbItem(gfx::Rect frame = {});

    const std::shared_ptr<ui::NavigationItem>& navigationItem() const { return navigationItem_; }
    void setNavigationItem(std::shared_ptr<ui::NavigationItem> item) { navigationItem_ = std::move(item); }

private:
    std::shared_ptr<ui::NavigationItem> navigationItem_;
};
