#pragma once
// The typed-code entry the PIN keypad, the keyboard password and the calculator share: it
// collects the code key by key, submits it by itself at the screen's maximum length (or when the
// screen says), and then either verifies it or, when a new code is set, takes it twice and stores
// it. It runs the unlock sequence and the wrong-entry policy; the screens fill in the hooks with
// what the user sees.
//
// Codes are kept as typed (no hashing, no normalisation), compared in constant time and never
// logged. Without a chosen account a code opens the first hidden account (of any lock type)
// whose code it is.
//
// Unlocking: the screen logs the unlock and starts its success display (validPinEntered); touches
// are ignored for 0.1 s, then the delegate hears keypadUnlockedAccount, and when the display
// ends, keypadFinishedAccountUnlock.
//
// Main thread only.

#include "Classes/Keypads/Shared/SecurityTypeViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QNSecurityTypeViewController : public SecurityTypeViewController {
    FND_OBJECT()
public:
    enum Mode : std::int32_t {
        ModeVerify = 0,
        ModeSetNewPin = 1, // typed twice
        ModeRestore = 2,   // verifies like ModeVerify
    };
    static constexpr double kUnlockDelay = 0.1;

    // The creator sets securityType and the delegate afterwards.
    QNSecurityTypeViewController(std::int32_t mode, std::shared_ptr<QNAccount> account, bool withAvatar);
    ~QNSecurityTypeViewController() override;

    std::int32_t mode() const { return mode_; }
    void setMode(std::int32_t mode) { mode_ = mode; }
    std::optional<std::string> currentPin() const override { return currentPin_; }
    void setCurrentPin(std::string pin) { currentPin_ = std::move(pin); }
    // In set-new-code mode, the first entry while the second is awaited.
    const std::optional<std::string>& previousPin() const { return previousPin_; }
    // Keys are taken only while this answers true.
    virtual bool entryEnabled() const { return entryEnabled_; }
    void enableEntry() { entryEnabled_ = true; }
    void disableEntry() { entryEnabled_ = false; }
    bool withAvatar() const { return withAvatar_; }
    bool didAppear() const { return didAppear_; }

    // The length at which a code submits itself.
    virtual std::int64_t keypadMaxInput() const { return 4; }

    // Keys.
    void keyEntered(const std::string& key);
    void keyBackspace();
    void keyUpdatedPin();
    // Submits the code typed so far.
    virtual void keyReturn();
    void resetPin();

    // The account whose code this is: the chosen account only, else the first hidden one.
    std::shared_ptr<QNAccount> validatePin(const std::string& code) const;
    // Whether the code equals the first entry of a new code.
    bool validatePinEntryPin(const std::string& code) const;
    // Logs a wrong entry (event 0 in the chosen account's log, else in the global one). Screens
    // extend it with their error display and call it.
    virtual void invalidPinEntered();
    void doUnlockForAccount(const std::shared_ptr<QNAccount>& account);

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;

protected:
    // Hooks for the screens; empty here.
    virtual void pinUpdated() {}
    virtual void pinEntryStarted() {}
    virtual void hideKeypad(bool hide, bool animated) { (void)hide, (void)animated; }
    // The code was right: log the unlock (unlockedAccount), show success, then call `done`.
    virtual void validPinEntered(const std::shared_ptr<QNAccount>& account, std::function<void()> done) {
        (void)account, (void)done;
    }
    // A new code: the first entry was taken, ask for it again.
    virtual void pinEntryStepValidation() {}
    // A new code: both entries matched and it is stored; show success, then call `done`.
    virtual void validPinEntryPinEntered(std::function<void()> done) { (void)done; }
    // A new code: the two entries differed; start again.
    virtual void invalidPinEntryPinEntered() {}
    // Whether the status bar comes back as the screen appears.
    virtual bool showsStatusBarOnAppearance() const { return true; }

private:
    std::int32_t mode_ = ModeVerify;
    std::string currentPin_;
    std::optional<std::string> previousPin_;
    bool entryEnabled_ = true;
    bool withAvatar_ = false;
    bool didAppear_ = false;
};
