#include "Classes/Frame/iPad/iPadOstrelAppDelegate.h"

#include "Classes/Browsing/MediaViewController.h"
#include "Classes/Frame/iPad/QNRootViewController.h"
#include "Classes/Frame/iPad/iPadDetailViewController.h"
#include "Classes/Frame/iPad/iPadMasterViewController.h"
#include "Classes/Keypads/Login/LoginViewController.h"
#include "Classes/Keypads/Shared/SecurityTypeViewController.h"
#include "Classes/LayeredNavigationController/QNBaseViewController.h"
#include "Platform/UIKit/Application.h"

iPadOstrelAppDelegate::iPadOstrelAppDelegate() = default;
iPadOstrelAppDelegate::~iPadOstrelAppDelegate() = default;

std::vector<ui::ViewController::Ptr> iPadOstrelAppDelegate::masterDetailControllers() {
    auto master = std::make_shared<iPadMasterViewController>();
    auto detail = std::make_shared<iPadDetailViewController>();
    master->setDelegate(std::static_pointer_cast<iPadMasterViewControllerDelegate>(detail));
    detail->setMasterViewController(master);
    return {master, detail};
}

void iPadOstrelAppDelegate::setupSplitRootViewController() {
    auto root = std::make_shared<QNRootViewController>();
    root->view()->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    root->setAnimate(false);
    setRootViewController(root);
    if (auto login = loginViewController()) login->setAppViewController(root);
    root->setViewControllers(masterDetailControllers());
    if (auto base = baseViewController()) {
        base->addViewController(root);
        if (root->parentViewController() != base) base->addChildViewController(root);
    }
    root->updateLayout(ui::Application::sharedApplication().statusBarOrientation(), true);
    if (auto login = loginViewController(); login && login->isViewLoaded())
        if (auto superview = login->view()->superview()) superview->bringSubviewToFront(login->view());
}

std::shared_ptr<QNRootViewController> iPadOstrelAppDelegate::splitRootViewController() const {
    return std::dynamic_pointer_cast<QNRootViewController>(currentApplicationController());
}

std::shared_ptr<iPadDetailViewController> iPadOstrelAppDelegate::detailViewController() const {
    auto root = splitRootViewController();
    return root ? std::dynamic_pointer_cast<iPadDetailViewController>(root->detailViewController()) : nullptr;
}

std::shared_ptr<MediaViewController> iPadOstrelAppDelegate::currentMediaViewController() const {
    auto detail = detailViewController();
    auto navigation = detail ? detail->mediaNavigationController() : nullptr;
    return navigation ? std::dynamic_pointer_cast<MediaViewController>(navigation->topViewController()) : nullptr;
}

std::shared_ptr<ui::View> iPadOstrelAppDelegate::containerViewForCustomAlertView() {
    if (auto login = loginViewController())
        if (auto entry = login->keypadViewController()) return entry->view();
    auto base = baseViewController();
    if (base)
        if (auto presented = base->presentedViewController()) return presented->view();
    if (currentApplicationController()) return nullptr;
    if (base && !base->view()->subviews().empty()) return base->view()->subviews().front();
    return nullptr;
}
