#pragma once
// Changing how an account is locked: presents the chooser of security types in a modal
// navigation stack over the settings screen, and pushes the set-up screen of the chosen type in
// its set-new mode. The account changes only when that screen stores a confirmed credential
// (and tells the delegate through the entry-screen calls); choosing "None" tells the delegate at
// once (selectedNoSecurityType) and pushes nothing; Cancel on the chooser sends
// "actionCancelChangePin" to the presenting controller.
//
// The shown stack keeps this object alive; the creator may let it go after present().
//
// Main thread only.

#include "Classes/Keypads/Shared/QNSecurityTypeSelectViewControllerDelegate.h"
#include "Classes/Keypads/Shared/SecurityTypeViewControllerDelegate.h"
#include "Platform/Foundation/Object.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>

class SecurityTypeViewController;

// The settings screen that changes the lock: the entry-screen calls, and "None" chosen.
class QNSecurityTypeSetupControllerDelegate : public SecurityTypeViewControllerDelegate {
public:
    virtual void selectedNoSecurityType() = 0;
};

class QNSecurityTypeSetupController : public fnd::Object, public QNSecurityTypeSelectViewControllerDelegate {
    FND_OBJECT()
public:
    QNSecurityTypeSetupController() = default;

    std::shared_ptr<QNSecurityTypeSetupControllerDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<QNSecurityTypeSetupControllerDelegate> delegate) { delegate_ = std::move(delegate); }
    // The presenting controller; it answers "actionCancelChangePin".
    std::shared_ptr<ui::ViewController> viewController() const { return viewController_.lock(); }
    void setViewController(std::weak_ptr<ui::ViewController> controller) { viewController_ = std::move(controller); }
    std::shared_ptr<QNAccount> account() override { return account_.lock(); }
    void setAccount(std::weak_ptr<QNAccount> account) { account_ = std::move(account); }
    std::shared_ptr<ui::NavigationController> navController() const { return navController_.lock(); }

    void present();
    void didSelectSecurityType(std::int32_t type) override;

private:
    // The set-new screen of a type, not yet titled or wired; null while that kind of screen is
    // not part of the application.
    std::shared_ptr<SecurityTypeViewController> setupScreenForType(std::int32_t type,
                                                                    const std::shared_ptr<QNAccount>& account);

    std::weak_ptr<QNSecurityTypeSetupControllerDelegate> delegate_;
    std::weak_ptr<ui::ViewController> viewController_;
    std::weak_ptr<QNAccount> account_;
    std::weak_ptr<ui::NavigationController> navController_;
};
