#include "Classes/Settings/QNSettingsRemoteResetViewController.h"

#include "Classes/Keypads/Shared/Skellow.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Settings/QNSettingsRemoteResetDataViewController.h"
#include "Classes/Settings/Setup/SetupManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemDescription.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemSwitch.h"
#include "External/libraries/HXUI/Settings/SettingsGUIItemTextField.h"
#include "External/libraries/Relaymark/Relaymark.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/UIKit/BarButtonItem.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationController.h"
#include "Platform/UIKit/NavigationItem.h"

FND_DEFINE_CLASS(QNSettingsRemoteResetViewController, "QNSettingsRemoteResetViewController",
                 QNSettingsBaseViewController, c) {
    c.factory();
}

namespace {

constexpr const char* kSampleAddress = "name@example.com";
constexpr double kReportLabelWidth = 200;
const ui::Rect kSpinnerFrame(0, 0, 320, 40);
// How far a translucent bar and the status bar reach over the table on the iPhone.
constexpr double kTranslucentBarsHeight = 64;

QNSettingsRemoteReset& settingsRemoteResetStoredSettings() { return *QNSettings::sharedInstance().remoteReset(); }

} // namespace

QNSettingsRemoteResetViewController::QNSettingsRemoteResetViewController(ui::TableViewStyle style)
    : QNSettingsBaseViewController(style) {
    const auto& stored = settingsRemoteResetStoredSettings();
    email_ = stored.email().value_or("");
    enabled_ = stored.enabled();
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::KeyboardWillShowNotification, nullptr,
                       [this](const fnd::Notification&) { keyboardWillShow(); });
    center.addObserver(this, ui::KeyboardDidShowNotification, nullptr,
                       [this](const fnd::Notification&) { keyboardDidShow(); });
}

QNSettingsRemoteResetViewController::~QNSettingsRemoteResetViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

std::string QNSettingsRemoteResetViewController::reportDescription(std::int32_t dataTypes) {
    std::string text;
    if (dataTypes & QNSettingsRemoteReset::DataTypePicture) text = "Photo";
    if (dataTypes & QNSettingsRemoteReset::DataTypeLocation) text += text.empty() ? "Location" : ",Location";
    return text;
}

// Sections ------------------------------------------------------------------------------------

void QNSettingsRemoteResetViewController::loadSections() {
    QNSettingsBaseViewController::loadSections();
    setAutoFocusTextField(false);
    setSections({sectionReset(), sectionEmail()});
}

SettingsGUISection::Ptr QNSettingsRemoteResetViewController::sectionReset() {
    auto self = sharedSelf<QNSettingsRemoteResetViewController>();
    auto section = std::make_shared<SettingsGUISection>();

    auto on = std::make_shared<SettingsGUIItemSwitch>("Enabled", enabled_);
    on->setItemChanged(fnd::TargetAction(self, "enabledChanged:", &QNSettingsRemoteResetViewController::enabledChanged));
    section->addItem(on);

    if (enabled_) {
        auto report = std::make_shared<SettingsGUIItemDescription>(
            "Report", reportDescription(settingsRemoteResetStoredSettings().dataTypes()));
        report->setWidth(kReportLabelWidth);
        report->setIsDisclosure(true);
        report->setSelectAction(fnd::TargetAction(self, "actionRemoteResetData",
                                                  &QNSettingsRemoteResetViewController::actionRemoteResetData));
        section->addItem(report);
    }
    return section;
}

SettingsGUISection::Ptr QNSettingsRemoteResetViewController::sectionEmail() {
    auto self = sharedSelf<QNSettingsRemoteResetViewController>();
    auto section = std::make_shared<SettingsGUISection>();
    if (enabled_) {
        section->setTitle("Email");
        auto field = std::make_shared<SettingsGUIItemTextField>("", email_);
        field->setPlaceholder(kSampleAddress);
        field->setShowClear(true);
        field->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
        field->setAutocorrectionType(ui::TextAutocorrectionType::No);
        field->setKeyboardType(ui::KeyboardType::EmailAddress);
        field->setItemChanged(fnd::TargetAction(self, "emailChanged:", &QNSettingsRemoteResetViewController::emailChanged));
        section->addItem(field);
    }

    const int attempts = QNSettings::sharedInstance().security()->maxLoginAttempts();
    const std::string detail = attempts != 0 ? fnd::format(fnd::localized("SkellowPINInfo"), attempts)
                                             : fnd::localized("SkellowMaxLoginAttemptsWarning");
    section->setFooter(fnd::format(fnd::localized("SkellowInfo"), detail));
    return section;
}

// Edits ---------------------------------------------------------------------------------------

void QNSettingsRemoteResetViewController::enabledChanged(SettingsGUIItemSwitch* item) {
    if (!item) return;
    enabled_ = item->on();
    reloadSections();
}

void QNSettingsRemoteResetViewController::emailChanged(SettingsGUIItemTextField* item) {
    if (item) email_ = item->text();
}

void QNSettingsRemoteResetViewController::actionRemoteResetData() {
    auto report = std::make_shared<QNSettingsRemoteResetDataViewController>();
    report->setTitle(fnd::localized("Report"));
    if (setupManager()) {
        // The wizard's pages share one plain ground; the report page keeps it.
        auto background = std::make_shared<ui::View>();
        if (const auto& ground = tableView()->backgroundView())
            background->setBackgroundColor(ground->backgroundColor());
        report->setBackgroundView(background);
    }
    report->setContentSizeForViewInPopover(contentSizeForViewInPopover());
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->pushViewController(report, true);
}

// Confirming ----------------------------------------------------------------------------------

void QNSettingsRemoteResetViewController::actionDone() {
    if (registering_) return;
    unfocusTextfields();
    if (enabled_ && email_.empty()) {
        MessageAlert::showInfoMessage(fnd::localized("Email is required"));
        return;
    }
    if (enabled_ && (email_.find('@') == std::string::npos || email_.find('.') == std::string::npos)) {
        MessageAlert::showInfoMessage(fnd::localized("A Valid Email is required"));
        return;
    }

    // The owner's address, the device and every report go only to a service reached over
    // HTTPS: with any other address the service cannot be switched on, and nothing is stored.
    if (enabled_ && !Skellow::usesVerifiedService()) {
        MessageAlert::showMessage(fnd::localized("SkellowInsecureAddressMessage"),
                                  fnd::localized("Registration Failed"), "OK", fnd::TargetAction{});
        return;
    }

    auto& stored = settingsRemoteResetStoredSettings();
    previousEmail_ = stored.email();
    previousEnabled_ = stored.enabled();

    stored.setEnabled(enabled_);
    if (!enabled_) stored.setEmail(std::nullopt);
    Relaymark::sharedInstance().registerEvent(enabled_ ? "skellow-enabled" : "skellow-disabled");

    if (!enabled_ || stored.email() == std::optional<std::string>(email_)) {
        // Nothing to register: what the owner confirmed is written at once, so a switch turned
        // back on survives the application ending before anything else saves.
        QNSettings::sharedInstance().save();
        disappear();
        return;
    }

    stored.setEmail(email_);
    registering_ = true;
    spinnerLabel_ = std::make_shared<SpinnerLabel>(kSpinnerFrame);
    spinnerLabel_->label()->setText(fnd::localized("Updating"));
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        spinnerLabel_->applyTitleTextAttributes(nav->navigationBar()->titleTextAttributes());
    auto item = navigationItem();
    item->setTitleView(spinnerLabel_);
    item->setLeftBarButtonItem(nullptr, true);
    item->setRightBarButtonItem(nullptr, true);

    // The thread keeps the screen until the answer is shown, then hands its reference back to the
    // main thread, where screens end.
    fnd::Thread::detach([self = sharedSelf<QNSettingsRemoteResetViewController>()]() mutable {
        self->updateRegistration();
        fnd::DispatchQueue::main()->async([screen = std::move(self)] {});
    });
}

void QNSettingsRemoteResetViewController::updateRegistration() {
    std::string email;
    std::string pin;
    auto main = fnd::DispatchQueue::main();
    main->sync([&] {
        auto& settings = QNSettings::sharedInstance();
        email = settings.remoteReset()->email().value_or("");
        if (const auto& account = settings.security()->currentAccount()) pin = account->pin().value_or("");
    });

    const bool registered = std::make_shared<Skellow>()->registerEmail(email, pin);

    main->sync([&] {
        doneRegistration(registered);
        QNSettings::sharedInstance().save();
    });
}

void QNSettingsRemoteResetViewController::doneRegistration(bool registered) {
    registering_ = false;
    spinnerLabel_.reset();
    if (registered) {
        const std::string email = settingsRemoteResetStoredSettings().email().value_or("");
        MessageAlert::showMessage(fnd::format(fnd::localized("RegistrationSuccessfulMessage"), email),
                                  fnd::localized("Registration Successful"), "OK",
                                  fnd::TargetAction(sharedSelf<QNSettingsRemoteResetViewController>(), "disappear",
                                                    &QNSettingsRemoteResetViewController::disappear));
        return;
    }
    // The service never took the new address: the settings go back to what it knows, while the
    // screen keeps the owner's entries so that Done tries again.
    auto& stored = settingsRemoteResetStoredSettings();
    stored.setEmail(previousEmail_);
    stored.setEnabled(previousEnabled_);
    MessageAlert::showMessage(fnd::localized("RegistrationFailedMessage"), fnd::localized("Registration Failed"),
                              "OK", fnd::TargetAction{});
    resetNavigationBar();
}

// Leaving -------------------------------------------------------------------------------------

void QNSettingsRemoteResetViewController::actionCancel() {
    if (!registering_) disappear();
}

void QNSettingsRemoteResetViewController::disappear() {
    unfocusTextfields();
    if (auto manager = setupManager()) {
        const auto properties = Relaymark::sharedInstance().applicationProperties();
        const auto suppress = properties.find("suppressMigrationToolSetupStep");
        if (suppress != properties.end() && suppress->second.boolValue())
            manager->showComplete();
        else
            manager->showMigrationTool();
        return;
    }
    if (isPresentedModally_) {
        dismissViewControllerAnimated(true);
        return;
    }
    if (auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController()))
        nav->popViewControllerAnimated(true);
}

void QNSettingsRemoteResetViewController::resetNavigationBar() {
    setTitle(fnd::localized("Skellow"));
    auto item = navigationItem();
    item->setTitleView(nullptr);
    auto self = sharedSelf<QNSettingsRemoteResetViewController>();
    if (setupManager()) {
        item->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
            fnd::localized("Next"), ui::BarButtonItemStyle::Done,
            fnd::TargetAction(self, "actionDone:", &QNSettingsRemoteResetViewController::actionDone)));
        item->setLeftBarButtonItem(nullptr);
        item->setHidesBackButton(true);
        return;
    }
    item->setLeftBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Cancel,
        fnd::TargetAction(self, "actionCancel:", &QNSettingsRemoteResetViewController::actionCancel)));
    item->setRightBarButtonItem(std::make_shared<ui::BarButtonItem>(
        ui::BarButtonSystemItem::Done,
        fnd::TargetAction(self, "actionDone:", &QNSettingsRemoteResetViewController::actionDone)));
}

// Appearance and the keyboard -----------------------------------------------------------------

void QNSettingsRemoteResetViewController::viewWillAppear(bool animated) {
    resetNavigationBar();
    QNSettingsBaseViewController::viewWillAppear(animated);
    if (haveShown()) reloadSections();
}

void QNSettingsRemoteResetViewController::viewWillLayoutSubviews() {
    if (keyboardTransition_) fixOffset();
    QNSettingsBaseViewController::viewWillLayoutSubviews();
}

void QNSettingsRemoteResetViewController::keyboardWillShow() {
    keyboardTransition_ = true;
    fixOffset();
}

void QNSettingsRemoteResetViewController::keyboardDidShow() {
    fixOffset();
    keyboardTransition_ = false;
}

void QNSettingsRemoteResetViewController::fixOffset() {
    if (!isViewLoaded()) return;
    double y = 0;
    auto nav = std::dynamic_pointer_cast<ui::NavigationController>(navigationController());
    if (!DeviceType::isiPadUI() && nav && nav->navigationBar()->isTranslucent()) y = -kTranslucentBarsHeight;
    tableView()->setContentOffset({0, y}, true);
}

unsigned QNSettingsRemoteResetViewController::supportedInterfaceOrientations() const {
    if (DeviceType::isiPadUI() && isPresentedModally_) return ui::InterfaceOrientationMaskAll;
    return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
}

std::optional<bool>
QNSettingsRemoteResetViewController::shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const {
    return (supportedInterfaceOrientations() & (1u << unsigned(o))) != 0;
}
