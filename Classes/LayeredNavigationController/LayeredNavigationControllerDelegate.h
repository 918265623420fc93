#pragma once
// What a LayeredNavigationController tells its delegate; every call is optional.

#include "Platform/UIKit/ViewController.h"

class LayeredNavigationController;

class LayeredNavigationControllerDelegate {
public:
    virtual ~LayeredNavigationControllerDelegate() = default;

    // Before a content controller becomes the top: at the first layout, on every push (not during
    // setViewControllers), on every pop, and once at the end of setViewControllers.
    virtual void layeredNavigationControllerWillShowViewController(LayeredNavigationController& container,
                                                                   const ui::ViewController::Ptr& controller,
                                                                   bool animated) {
        (void)container, (void)controller, (void)animated;
    }
    // After a pop has finished, with the new top content.
    virtual void layeredNavigationControllerDidShowViewController(LayeredNavigationController& container,
                                                                  const ui::ViewController::Ptr& controller,
                                                                  bool animated) {
        (void)container, (void)controller, (void)animated;
    }
    // A drag began on the layer of that content (none when it began outside every layer).
    virtual void layeredNavigationControllerWillMoveController(LayeredNavigationController& container,
                                                               const ui::ViewController::Ptr& controller) {
        (void)container, (void)controller;
    }
    // Every step of a drag.
    virtual void layeredNavigationControllerMovingViewController(LayeredNavigationController& container,
                                                                 const ui::ViewController::Ptr& controller) {
        (void)container, (void)controller;
    }
    // The layers have come to rest after a drag.
    virtual void layeredNavigationControllerDidMoveController(LayeredNavigationController& container,
                                                              const ui::ViewController::Ptr& controller) {
        (void)container, (void)controller;
    }
};
