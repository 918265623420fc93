// The stand-alone streaming client's own screens, which the vault never shows: the client's host
// puts up a window of its own over the launched application and pushes its main settings. A person
// opens the guest's account, renames it and asks for a PIN, sets the PIN on the PIN screen by
// typing four digits, then picks the guest on the account chooser and types the PIN there.
#include "journeys/Journey.h"

#include "Classes/Settings/StandAlone/AccountButton.h"
#include "Classes/Settings/StandAlone/AccountPinViewController.h"
#include "Classes/Settings/StandAlone/AccountSettingsViewController.h"
#include "Classes/Settings/StandAlone/MainSettingsViewController.h"
#include "Classes/Settings/StandAlone/PinEntryView.h"
#include "External/Pellomar/PellomarData/Settings.h"
#include "External/Pellomar/PellomarData/SettingsSecurity.h"
#include "External/Pellomar/PellomarData/TBAccount.h"
#include "External/libraries/HXUI/HXNavigationController.h"
#include "External/libraries/HXUI/HXTheme/HXThemeManager.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/Switch.h"
#include "Platform/UIKit/TextField.h"

namespace journeys {

namespace {

// What the chooser told the host.
struct ChooserHost : AccountPinDelegate {
    std::vector<int> chosen;
    std::vector<std::string> pins;
    void accountSelectedIndex(int index) override { chosen.push_back(index); }
    void pinEntryAcceptedWithPin(const std::string& pin) override { pins.push_back(pin); }
};

} // namespace

JOURNEY(StandAloneClient) {
    account("Ann", "1234");
    launch();
    unlockWith("1234");
    waitFor("Photos");

    // The client's own accounts: its master and a guest.
    auto& security = Settings::sharedInstance().security();
    auto owner = SettingsSecurity::emptyAccount();
    owner->setName("Owner");
    owner->setIsMaster(true);
    auto guest = SettingsSecurity::emptyAccount();
    guest->setName("Guest");
    security.setAccounts({owner, guest});
    security.setCurrentAccount(owner);

    // The host: its window over the application's, its settings on a themed navigation stack.
    auto host = std::make_shared<ui::Window>(ui::Screen::mainScreen()->bounds());
    host->setWindowLevel(1);
    auto settings = std::make_shared<MainSettingsViewController>();
    // As a host may, it leaves out the rows above the accounts, so they show on the iPhone too.
    settings->showHelp = false;
    settings->showFacebook = false;
    settings->showResume = false;
    auto stack = HXNavigationController::withRootViewController(settings);
    if (const auto& theme = HXThemeManager::defaultManager().currentTheme())
        theme->applyStyleToNavigationBar(*stack->navigationBar());
    host->setRootViewController(stack);
    host->makeKeyAndVisible();
    settle();
    waitFor("Guest");
    step("settings");

    // The guest's account: renamed, then a PIN asked for.
    tap("Guest");
    waitFor(fnd::localized("PINRequiredMessage"));
    auto screen = std::dynamic_pointer_cast<AccountSettingsViewController>(stack->topViewController());
    check(screen != nullptr, "the account screen is pushed");
    tap(waitForShown<ui::TextField>("the name field"));
    typeText(std::string(5, '\b') + "Viewer");
    check(guest->name() == "Viewer", "the name is stored as it is typed");
    tap(waitForShown<ui::Switch>("the PIN switch"));
    waitFor(fnd::localized("SetPinLabel"));
    check(guest->isPinEnabled(), "the PIN is asked for");
    step("account");

    // The PIN screen, set by the account: four digits send at once and take the screen away.
    auto setPin = std::make_shared<AccountPinViewController>();
    setPin->setType(AccountPinViewController::TypeNewPin);
    setPin->setDelegate(screen);
    stack->pushViewController(setPin, false);
    waitFor(fnd::localized("SetPinMessage"));
    typeText("48");
    waitFor("8");
    step("pin-typed");
    typeText("15");
    waitUntil("the PIN stored and the screen gone", [&] { return stack->topViewController() != setPin; });
    check(guest->pin() == "4815", "the account keeps the four digits");

    // The chooser: the guest's button picked, then its PIN typed, shown as stars.
    stack->popToRootViewControllerAnimated(false);
    auto chooserHost = std::make_shared<ChooserHost>();
    auto chooser = std::make_shared<AccountPinViewController>();
    chooser->setType(AccountPinViewController::TypeChooseAccount);
    chooser->setName("Viewer");
    chooser->setDelegate(chooserHost);
    stack->setNavigationBarHidden(true, false);
    stack->pushViewController(chooser, false);
    // The account buttons show their names in labels of their own: each button is found by its name.
    waitForShown<AccountButton>("the account buttons");
    const auto buttonNamed = [&](const std::string& name) -> Element {
        for (const auto& view : allShown<AccountButton>())
            if (static_cast<AccountButton&>(*view).nameLabel()->text() == name) return {view, view->bounds(), name};
        fail("no account button " + name);
    };
    check(allShown<AccountButton>().size() == 2, "a button for each account");
    step("chooser");
    tap(buttonNamed("Viewer"));
    check(chooserHost->chosen == std::vector<int>{1}, "the guest's index is reported");
    chooser->animateTypeChange(AccountPinViewController::TypeEnterPin);
    waitFor(fnd::format(fnd::localized("EnterPinMessage"), "Viewer"));
    waitUntil("the PIN field takes the keys", [&] { return chooser->pinView()->hiddenTextField()->isFirstResponder(); });
    typeText("4815");
    check(chooserHost->pins == std::vector<std::string>{"4815"}, "the typed PIN is sent");
    check(count("*") == 4, "the digits show as stars");
    step("chooser-pin");

    host->setHidden(true);
}

} // namespace journeys
