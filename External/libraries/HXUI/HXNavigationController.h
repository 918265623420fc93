#pragma once
// The navigation controller every modally presented screen is wrapped in. It adds one thing to the
// platform's: an orientation mask the presenter may set. With no mask (0) it supports every
// orientation on the iPad layout and portrait both ways on the iPhone layout.

#include "Platform/UIKit/NavigationController.h"

#include <memory>

class HXNavigationController : public ui::NavigationController {
    FND_OBJECT()
public:
    HXNavigationController() = default;
    // A stack of one (the root becomes a child, which needs this controller owned).
    static std::shared_ptr<HXNavigationController> withRootViewController(
        const std::shared_ptr<ui::ViewController>& root);

    // The platform's interface-orientation mask bits: portrait 2, upside down 4, landscape right
    // 8, landscape left 16.
    unsigned allowedOrientations() const { return allowedOrientations_; }
    void setAllowedOrientations(unsigned mask) { allowedOrientations_ = mask; }

    unsigned supportedInterfaceOrientations() const override;

private:
    unsigned allowedOrientations_ = 0;
};
