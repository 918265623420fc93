#pragma once
// The base of every screen that asks for or sets an account's credential: which account it
// serves, how many wrong entries were made on it, the decoy-or-lock-out test after a wrong entry,
// storing a new credential and logging an unlock.
//
// It also holds the lock screen's answers to wrong entries, which the lock screen runs as the
// screen's delegate: the intruder picture after the first wrong entry, and at the last allowed
// one the report to the remote lock service and the alert whose only button ends the
// application.
//
// Ownership: the screen holds its delegate weakly, and strongly only while it is shown (from
// viewWillAppear to viewDidDisappear), so a delegate that keeps the screen alive is never kept
// alive by it once the screen has gone.
//
// Main thread only; the report to the remote lock service runs on a thread of its own.

#include "Classes/Keypads/Shared/SecurityTypeViewControllerDelegate.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ViewController.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

class QNAccount;
class QNAccountPin;

class SecurityTypeViewController : public ui::ViewController {
    FND_OBJECT()
public:
    // Null on the lock screen when no account was chosen.
    explicit SecurityTypeViewController(std::shared_ptr<QNAccount> account);
    ~SecurityTypeViewController() override;

    std::shared_ptr<SecurityTypeViewControllerDelegate> delegate() const;
    void setDelegate(std::weak_ptr<SecurityTypeViewControllerDelegate> delegate);
    const std::shared_ptr<QNAccount>& selectedAccount() const { return selectedAccount_; }
    void setSelectedAccount(std::shared_ptr<QNAccount> account) { selectedAccount_ = std::move(account); }
    // Wrong entries on this screen since it was made; never reset (each lock makes a new screen).
    std::uint32_t attempts() const { return attempts_; }
    void setAttempts(std::uint32_t attempts) { attempts_ = attempts; }
    // Whether the entry keys show when the view is first built.
    bool keypadRequired() const { return keypadRequired_; }
    void setKeypadRequired(bool required) { keypadRequired_ = required; }
    // The QNAccount::SecurityType this screen serves; a stored credential gets it.
    std::int32_t securityType() const { return securityType_; }
    void setSecurityType(std::int32_t type) { securityType_ = type; }

    // Stores a new typed code for the selected account: event 4 in its log, the code (as typed),
    // this screen's security type, the lock on; saves and posts kQNSettingsAccountUpdated.
    void updateAccountWithNewPin(const std::string& pin);
    // The same with a photo password in place of a code.
    void updateAccountWithNewPinObject(std::shared_ptr<QNAccountPin> pinObject);
    // Logs an unlock: event 2 in the global log for the decoy, else event 1 in the account's own.
    void unlockedAccount(const std::shared_ptr<QNAccount>& account);
    // After `count` wrong entries: the first decoy account (in the stored order) whose threshold
    // is set and reached, else none. When one opens, or the maximum of attempts is set and
    // reached, the delegate hears keypadMaximumPinAttemptsWithMessage first. The completion is
    // called once, before this returns.
    void checkInvalidAttempts(std::int32_t count,
                              const std::function<void(const std::shared_ptr<QNAccount>& decoy)>& completion);

    // The lock-out that outlives the screen and the process. Wrong entries on every screen that
    // checks a code count towards the maximum of attempts, kept in the user defaults until an
    // account (not the decoy) opens; reaching it starts a lock-out of 1, 5, 15 and then 60
    // minutes, each one longer than the one before, during which no entry is checked at all. The
    // decoy still opens at its threshold as before, but its opening does not hand the guesses
    // back.
    // A wrong entry: counted, and the count to test the decoy and the maximum with.
    static std::int32_t countFailedAttempt();
    // Seconds of the lock-out still to run; 0 when entries are checked.
    static double lockOutSecondsLeft();
    // When a lock-out runs: says how long it still lasts (an alert) and answers true; the
    // entry must then not be checked.
    bool refuseEntryWhileLockedOut();
    // "1 minute", "5 minutes": how long a wait of that many seconds is, in whole minutes.
    static std::string waitText(double seconds);
    static constexpr const char* kFailedAttemptsKey = "loginFailedAttempts";
    static constexpr const char* kLockOutsKey = "loginLockOuts";
    // The lock-out running: seconds it had left when last looked at, and when that was on the
    // monotonic clock (fnd::Clock::now()), so that setting the date neither ends nor lengthens it.
    static constexpr const char* kLockOutLeftKey = "loginLockOutLeft";
    static constexpr const char* kLockOutSinceKey = "loginLockOutSince";
    // Where an earlier version kept the lock-out's end, as a date; read once and removed.
    static constexpr const char* kLockedUntilKey = "loginLockedUntil";

    // What the flip to the application shows on the card's edge; none here.
    virtual gfx::Image::Ptr flipSideImage() { return nullptr; }
    // Where the lock screen puts the chosen account's avatar. Every screen must say.
    virtual std::shared_ptr<ui::View> containerViewForAvatar();
    // Whether the avatar's name shows over this screen.
    virtual bool showAvatarLabel() const { return true; }
    virtual std::string loginFailedMessage() const;
    virtual std::string loginFailedTitle() const;
    // The code typed so far, on screens that collect one; none otherwise.
    virtual std::optional<std::string> currentPin() const { return std::nullopt; }

    // The lock screen's answers, run from its delegate operations.
    // After a wrong entry: the first one takes the intruder's picture when the remote lock
    // settings hold an address and ask for pictures (whether or not the service is on).
    static void takeIntruderPictureIfAsked(std::uint32_t attempts);
    // At the decoy threshold or the maximum: reports the code typed (when the service is on, with
    // event 3 in the global log), then, with `showMessage`, the lock-out alert.
    void reportMaximumAttempts(bool showMessage);
    // Sends the failure report from a thread of its own when the service is on.
    static void registerRemoteInvalidLogin(const std::string& code);
    // The lock-out alert: one button, which ends the application. Nothing else is accepted
    // meanwhile; the screen keeps itself alive until the button is pressed.
    void showLockOut();

    unsigned supportedInterfaceOrientations() const override;

    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    void lockOutConfirmed();

    std::weak_ptr<SecurityTypeViewControllerDelegate> delegate_;
    std::shared_ptr<SecurityTypeViewControllerDelegate> shownDelegate_; // only while shown
    std::shared_ptr<QNAccount> selectedAccount_;
    std::uint32_t attempts_ = 0;
    bool keypadRequired_ = false;
    std::int32_t securityType_ = 0;
    std::shared_ptr<SecurityTypeViewController> lockOutHold_;
};
