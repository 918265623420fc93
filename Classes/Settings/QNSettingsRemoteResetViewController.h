#pragma once
// The remote lock service's settings screen: the service switched on or off, the address the
// device is registered under, and the way to the "Report" screen that says what a break-in report
// carries. Confirming with a new address registers the device with the service on a background
// thread while the bar shows a spinner; every other confirmation stores, saves and leaves at once.
//
// A failed registration puts the stored address and switch back as they were before, so the
// settings never claim a registration the service refused, and the next Done tries again.
//
// The screen is pushed from the main settings screen, pushed as a page of the first-run wizard
// (setupManager set: "Next" instead of Cancel and Done), or presented modally in a navigation
// controller of its own (isPresentedModally). Leaving goes back the way it came.
//
// Main thread only; the registration's thread hands every touch of the settings to it.

#include "Classes/Settings/SpinnerLabel.h"
#include "External/libraries/HXUI/Settings/QNSettingsBaseViewController.h"

#include <memory>
#include <optional>
#include <string>

class SetupManager;
class SettingsGUIItemSwitch;
class SettingsGUIItemTextField;

class QNSettingsRemoteResetViewController : public QNSettingsBaseViewController {
    FND_OBJECT()
public:
    // Starts from the stored address and switch.
    explicit QNSettingsRemoteResetViewController(ui::TableViewStyle style = ui::TableViewStyle::Grouped);
    ~QNSettingsRemoteResetViewController() override;

    const std::string& email() const { return email_; }
    void setEmail(std::string email) { email_ = std::move(email); }
    bool enabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    bool isPresentedModally() const { return isPresentedModally_; }
    void setIsPresentedModally(bool modal) { isPresentedModally_ = modal; }
    std::shared_ptr<SetupManager> setupManager() const { return setupManager_.lock(); }
    void setSetupManager(std::weak_ptr<SetupManager> manager) { setupManager_ = std::move(manager); }
    // The spinner title while a registration runs; null otherwise.
    const std::shared_ptr<SpinnerLabel>& spinnerLabel() const { return spinnerLabel_; }
    // Whether a registration is under way.
    bool isRegistering() const { return registering_; }

    void loadSections() override;
    SettingsGUISection::Ptr sectionReset();
    SettingsGUISection::Ptr sectionEmail();

    void enabledChanged(SettingsGUIItemSwitch* item);
    void emailChanged(SettingsGUIItemTextField* item);
    void actionRemoteResetData();
    void actionDone();
    void actionCancel();
    // The background half of a registration: reads the stored address, asks the service, hands
    // the answer to the main thread and saves there.
    void updateRegistration();
    // Main thread: tells the owner how the registration went.
    void doneRegistration(bool registered);
    void disappear();
    void resetNavigationBar();

    // "Photo" and "Location" as the stored report contents name them, joined by ",".
    static std::string reportDescription(std::int32_t dataTypes);

    void viewWillAppear(bool animated) override;
    void viewWillLayoutSubviews() override;
    void keyboardWillShow();
    void keyboardDidShow();
    // Keeps the table at its top while the keyboard comes up.
    void fixOffset();

    unsigned supportedInterfaceOrientations() const override;
    std::optional<bool> shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override;

private:
    std::string email_;
    bool enabled_ = false;
    bool isPresentedModally_ = false;
    std::weak_ptr<SetupManager> setupManager_;
    bool keyboardTransition_ = false;

    bool registering_ = false;
    std::shared_ptr<SpinnerLabel> spinnerLabel_;
    // What the settings held before this registration, put back when it fails.
    std::optional<std::string> previousEmail_;
    bool previousEnabled_ = false;
};
