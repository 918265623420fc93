#include "Classes/Settings/Setup/SetupManager.h"

#include "Classes/Keypads/Shared/QNKeypadChromeViewController.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/QNSettingsSecurity.h"
#include "Classes/Settings/QNSettingsRemoteResetViewController.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Font.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/NavigationItem.h"
#include "Platform/UIKit/TableView.h"

void SetupManager::startSetup() {
    auto base = baseViewController_.lock();
    auto& settings = QNSettings::sharedInstance();
    const auto& security = settings.security();
    if (!base || !security) return;
    auto account = security->accounts().empty() ? security->createMasterAccount() : security->accounts().front();
    if (!account) return;
    settings.save();
    auto keypad = std::make_shared<QNKeypadChromeViewController>(QNSecurityTypeViewController::ModeSetNewPin, account,
                                                                 false);
    keypad->setSecurityType(QNAccount::SecurityTypePin);
    keypad->setDelegate(std::weak_ptr<SecurityTypeViewControllerDelegate>(shared_from_this()));
    navigationController_ = ui::NavigationController::withRootViewController(keypad);
    navigationController_->setNavigationBarHidden(true);
    // The hidden bar waits above the pages; nothing of it shows under the status bar.
    navigationController_->view()->setClipsToBounds(true);
    base->presentViewController(navigationController_, false);
}

void SetupManager::keypadUnlockedAccount(const std::shared_ptr<QNAccount>&) {
    if (!navigationController_) return;
    auto remote = std::make_shared<QNSettingsRemoteResetViewController>();
    remote->setSetupManager(weak_from_this());
    auto background = std::make_shared<ui::View>();
    background->setBackgroundColor(colorWithHexString(kPageBackgroundColor).value_or(gfx::Color::white(0.89)));
    remote->view();
    remote->tableView()->setBackgroundView(background);
    navigationController_->setNavigationBarHidden(false, true);
    navigationController_->pushViewController(remote, true);
}

std::shared_ptr<ui::ViewController> SetupManager::makePage(const std::string& title, const std::string& message,
                                                           const std::string& buttonTitle,
                                                           void (SetupManager::*action)()) {
    auto page = std::make_shared<ui::ViewController>();
    page->setTitle(title);
    page->navigationItem()->setHidesBackButton(true);
    auto view = std::make_shared<ui::View>(gfx::Rect(0, 0, 320, 416));
    view->setBackgroundColor(ui::look::color("BackgroundColor"));
    const double margin = ui::look::metric("ContentMarginPhone") * 2;
    const double width = view->bounds().width() - 2 * margin;

    auto text = std::make_shared<ui::Label>(gfx::Rect(margin, margin * 2, width, 120));
    text->setText(message);
    text->setNumberOfLines(0);
    text->setFont(gfx::Font::systemFont(ui::look::metric("TypeSizeAlertMessage") + 2));
    text->setTextColor(ui::look::color("TextColor"));
    text->setBackgroundColor(gfx::Color::clear());
    text->setTextAlignment(gfx::TextAlignment::Center);
    text->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    view->addSubview(text);

    const double height = ui::look::metric("ButtonHeight");
    auto button = std::make_shared<ui::Button>(gfx::Rect(margin, text->frame().maxY() + margin, width, height));
    button->setTitle(buttonTitle, ui::ControlStateNormal);
    button->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    button->setBackgroundColor(ui::look::color("AccentColor"));
    button->layer()->setCornerRadius(ui::look::metric("CornerRadiusButton"));
    button->titleLabel()->setFont(gfx::Font::boldSystemFont(ui::look::metric("TypeSizeButton")));
    button->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth);
    std::weak_ptr<SetupManager> weak = weak_from_this();
    button->addTarget(fnd::TargetAction(page, "next", std::function<void(ui::ViewController&, fnd::Object*)>(
                                                          [weak, action](ui::ViewController&, fnd::Object*) {
                                                              if (auto self = weak.lock()) ((*self).*action)();
                                                          })),
                      ui::ControlEventTouchUpInside);
    view->addSubview(button);
    page->setView(view);
    return page;
}

void SetupManager::showMigrationTool() {
    if (!navigationController_) return;
    navigationController_->pushViewController(
        makePage(fnd::localized("SetupMigrationTitle"), fnd::localized("SetupMigrationMessage"),
                 fnd::localized("Next"), &SetupManager::showComplete),
        true);
}

void SetupManager::showComplete() {
    if (!navigationController_) return;
    navigationController_->pushViewController(makePage(fnd::localized("SetupCompleteTitle"),
                                                       fnd::localized("SetupCompleteMessage"),
                                                       fnd::localized("SetupCompleteButton"), &SetupManager::finishSetup),
                                              true);
}

void SetupManager::finishSetup() {
    auto keep = shared_from_this(); // the delegate lets go of the manager
    if (auto base = baseViewController_.lock()) base->dismissViewControllerAnimated(true);
    navigationController_.reset();
    if (auto d = delegate()) d->setupDidFinish();
}
