#pragma once
// The window's root for the life of the process. Everything the application shows is a full-size
// layer in it: the lock screen, the main interface, and at most one see-through modal layer (the
// viewer and the player over the browsing screen), above a background picture that the lock
// screen's flip borrows and puts back.
//
// The layers are plain children, so the container tells them of appearing and disappearing
// itself: each added layer hears will-appear and did-appear exactly once, each removed one
// will-disappear and did-disappear; the events go on down to grandchildren whose parents do not
// pass them on themselves. The top layer decides the orientations.
//
// Main thread only.

#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class QNBaseViewController : public ui::ViewController {
    FND_OBJECT()
public:
    static constexpr const char* kBackgroundImageName = "Default~ipad.png";

    QNBaseViewController();
    ~QNBaseViewController() override;

    // A full-size layer on top.
    void addViewController(const ui::ViewController::Ptr& controller);
    void removeViewController(const ui::ViewController::Ptr& controller);
    // The see-through layer on top of everything; dismissing without one does nothing.
    void presentTransparentModalViewController(const ui::ViewController::Ptr& controller);
    void dismissTransparentModalViewController();
    const ui::ViewController::Ptr& transparentModalViewController() const { return transparentModalViewController_; }
    void setTransparentModalViewController(ui::ViewController::Ptr controller) {
        transparentModalViewController_ = std::move(controller);
    }
    // The background picture back as the lowest view.
    void resetBackground();
    // Made the first time the container is about to appear.
    const std::shared_ptr<ui::ImageView>& backgroundImageView() const { return backgroundImageView_; }

    // One event to a controller and on down to the children of controllers that do not pass
    // events on themselves.
    void sendViewWillAppear(const ui::ViewController::Ptr& controller, bool animated);
    void sendViewDidAppear(const ui::ViewController::Ptr& controller, bool animated);
    void sendViewWillDisappear(const ui::ViewController::Ptr& controller, bool animated);
    void sendViewDidDisappear(const ui::ViewController::Ptr& controller, bool animated);
    // Whether the controller passes appearance events on to its children itself.
    static bool controllerHandlesViewEvents(const ui::ViewController& controller);
    // Whether every descendant allows turning.
    static bool checkChildrenCantRotate(const ui::ViewController& controller);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutomaticallyForwardAppearanceMethods() const override { return false; }
    bool shouldAutomaticallyForwardRotationMethods() const override { return true; }
    bool automaticallyForwardAppearanceAndRotationMethodsToChildViewControllers() const override;
    unsigned supportedInterfaceOrientations() const override;
    bool shouldAutorotate() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;
    void willRotateToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    void willAnimateRotationToInterfaceOrientation(ui::InterfaceOrientation o, double duration) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;

private:
    enum class Event { WillAppear, DidAppear, WillDisappear, DidDisappear };
    void send(const ui::ViewController::Ptr& controller, Event event, bool animated);

    std::shared_ptr<ui::ImageView> backgroundImageView_;
    ui::ViewController::Ptr transparentModalViewController_;
};
