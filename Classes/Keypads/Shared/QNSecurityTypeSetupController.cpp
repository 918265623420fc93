#include "Classes/Keypads/Shared/QNSecurityTypeSetupController.h"

#include "Classes/Keypads/Calculator/LoginCalculatorViewController.h"
#include "Classes/Keypads/Keyboard/LoginKeyboardViewController.h"
#include "Classes/Keypads/Photo Password/UI/Setup/PhotoPasswordSetupViewController.h"
#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Keypads/Shared/QNSettingsSecurityTypeSelectViewController.h"
#include "Classes/Model/QNAccount.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(QNSecurityTypeSetupController, "QNSecurityTypeSetupController", fnd::Object, c) {}

void QNSecurityTypeSetupController::present() {
    auto presenter = viewController();
    if (!presenter) return;
    auto chooser = std::make_shared<QNSettingsSecurityTypeSelectViewController>(
        std::static_pointer_cast<QNSecurityTypeSelectViewControllerDelegate>(
            sharedSelf<QNSecurityTypeSetupController>()));
    chooser->navigationItem()->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel, fnd::TargetAction(std::static_pointer_cast<fnd::Object>(presenter),
                                                           "actionCancelChangePin")));
    auto navigation = HXNavigationController::withRootViewController(chooser);
    navigation->navigationBar()->setTranslucent(true);
    navigation->navigationBar()->setTintColor(gfx::Color::black());
    navigation->setModalPresentationStyle(ui::ModalPresentationStyle::PageSheet);
    navController_ = navigation;
    presenter->presentViewController(navigation, true);
}

std::shared_ptr<SecurityTypeViewController> QNSecurityTypeSetupController::setupScreenForType(
    std::int32_t type, const std::shared_ptr<QNAccount>& account) {
    switch (type) {
    case QNAccount::SecurityTypePhotoPassword: {
        auto screen = std::make_shared<PhotoPasswordSetupViewController>(account);
        screen->setTitle(fnd::localized(account->pinObject() ? "Change PIN" : "Set PIN"));
        return screen;
    }
    case QNAccount::SecurityTypePassword:
        return std::make_shared<LoginKeyboardViewController>(account, QNSecurityTypeViewController::ModeSetNewPin);
    case QNAccount::SecurityTypeCalculator:
        return std::make_shared<LoginCalculatorViewController>(QNSecurityTypeViewController::ModeSetNewPin, account,
                                                               false);
    default:
        return std::make_shared<QNKeypadChromeViewController>(QNSecurityTypeViewController::ModeSetNewPin, account,
                                                              false);
    }
}

void QNSecurityTypeSetupController::didSelectSecurityType(std::int32_t type) {
    if (type == QNAccount::SecurityTypeNone) {
        // The settings screen turns the lock off and closes the stack itself.
        if (auto listener = delegate()) listener->selectedNoSecurityType();
        return;
    }
    auto owner = account();
    auto navigation = navController();
    if (!owner || !navigation) return;
    auto screen = setupScreenForType(type, owner);
    if (!screen) return;
    screen->setSecurityType(type);
    screen->setDelegate(delegate_);
    navigation->pushViewController(screen, true);
}
