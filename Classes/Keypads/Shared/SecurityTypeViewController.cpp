#include "Classes/Keypads/Shared/SecurityTypeViewController.h"

#include "Classes/Import/FTPServer.h"
#include "Classes/Keypads/Shared/Skellow.h"
#include "Classes/Model/LogEntry.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/SecurityLogger.h"
#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/MessageAlert.h"
#include "Platform/Foundation/Assert.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Clock.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/Date.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/Thread.h"
#include "Platform/Foundation/UserDefaults.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <iterator>

FND_DEFINE_CLASS(SecurityTypeViewController, "SecurityTypeViewController", ui::ViewController, c) {}

namespace {

void addEvent(const std::shared_ptr<SecurityLogger>& log, std::int32_t status) {
    if (log) log->addEvent(status);
}

void addGlobalEvent(std::int32_t status) {
    addEvent(QNSettings::sharedInstance().security()->securityLogger(), status);
}

// The lock-outs one after the other, in seconds; the last one repeats.
constexpr double kLockOutDelays[] = {60, 5 * 60, 15 * 60, 60 * 60};

fnd::UserDefaults& defaults() { return fnd::UserDefaults::standard(); }

constexpr double kLongestLockOut = kLockOutDelays[std::size(kLockOutDelays) - 1];

// Written at once: a process that is ended right after (the lock-out alert ends it, and so
// may whoever guesses) must not give the guesses back.
void keepCounts(std::int64_t failures, std::int64_t lockOuts) {
    auto& d = defaults();
    d.setInteger(failures, SecurityTypeViewController::kFailedAttemptsKey);
    d.setInteger(lockOuts, SecurityTypeViewController::kLockOutsKey);
    d.synchronize();
}

// A lock-out is kept as the time it still has to run and the moment, on the monotonic clock,
// when that was so. Setting the device's date does not move that clock, so it neither ends a
// lock-out nor makes one longer; a relaunch finds the same moment and counts on from it. After a
// restart of the device that clock starts over below the moment kept, and what was left at the
// last look runs from then on: the lock-out may last longer, never shorter.
void keepLockOut(double left) {
    auto& d = defaults();
    d.setDouble(std::clamp(left, 0.0, kLongestLockOut), SecurityTypeViewController::kLockOutLeftKey);
    d.setDouble(fnd::Clock::now(), SecurityTypeViewController::kLockOutSinceKey);
    d.removeObjectForKey(SecurityTypeViewController::kLockedUntilKey);
    d.synchronize();
}

} // namespace

SecurityTypeViewController::SecurityTypeViewController(std::shared_ptr<QNAccount> account)
    : selectedAccount_(std::move(account)) {
    // Keys show from the start when some account can only be reached by typing its code.
    for (const auto& a : QNSettings::sharedInstance().security()->accounts()) {
        if (a && a->pinEnabled() && !a->showOnAccountSelection()) {
            keypadRequired_ = true;
            break;
        }
    }
}

SecurityTypeViewController::~SecurityTypeViewController() = default;

std::shared_ptr<SecurityTypeViewControllerDelegate> SecurityTypeViewController::delegate() const {
    if (shownDelegate_) return shownDelegate_;
    return delegate_.lock();
}

void SecurityTypeViewController::setDelegate(std::weak_ptr<SecurityTypeViewControllerDelegate> delegate) {
    delegate_ = std::move(delegate);
    if (appearance() == Appearance::Appearing || appearance() == Appearance::Appeared)
        shownDelegate_ = delegate_.lock();
    else
        shownDelegate_.reset();
}

void SecurityTypeViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    shownDelegate_ = delegate_.lock();
}

void SecurityTypeViewController::viewDidDisappear(bool animated) {
    ui::ViewController::viewDidDisappear(animated);
    shownDelegate_.reset();
}

// Credentials -------------------------------------------------------------------------------------

void SecurityTypeViewController::updateAccountWithNewPin(const std::string& pin) {
    if (!selectedAccount_) return;
    QNSettings& settings = QNSettings::sharedInstance();
    addEvent(selectedAccount_->securityLogger(), LogEntry::PinChanged);
    settings.save();
    selectedAccount_->setPin(pin);
    selectedAccount_->setPinObject(nullptr);
    selectedAccount_->setSecurityType(securityType_);
    selectedAccount_->setPinEnabled(true);
    settings.save();
    fnd::NotificationCenter::defaultCenter().post(QNSettings::kQNSettingsAccountUpdated, selectedAccount_.get());
}

void SecurityTypeViewController::updateAccountWithNewPinObject(std::shared_ptr<QNAccountPin> pinObject) {
    if (!selectedAccount_) return;
    QNSettings& settings = QNSettings::sharedInstance();
    addEvent(selectedAccount_->securityLogger(), LogEntry::PinChanged);
    settings.save();
    selectedAccount_->setPin(std::nullopt);
    selectedAccount_->setPinObject(std::move(pinObject));
    selectedAccount_->setSecurityType(securityType_);
    selectedAccount_->setPinEnabled(true);
    settings.save();
    fnd::NotificationCenter::defaultCenter().post(QNSettings::kQNSettingsAccountUpdated, selectedAccount_.get());
}

void SecurityTypeViewController::unlockedAccount(const std::shared_ptr<QNAccount>& account) {
    if (!account) return;
    if (account->isMirandel())
        addGlobalEvent(LogEntry::MirandelLogin);
    else
        addEvent(account->securityLogger(), LogEntry::LoginSucceeded);
    QNSettings::sharedInstance().save();
    // The owner's own code ends the count of wrong ones; the decoy's opening does not.
    if (!account->isMirandel()) {
        keepCounts(0, 0);
        keepLockOut(0);
    }
    // Opening the account with its own code proves the owner is here: a login that FTP guessing
    // locked is opened again, and the owner hears of it. The decoy proves nothing.
    if (!account->isMirandel() && FTPServer::sharedInstance().unlockLogin(account->name()))
        MessageAlert::showInfoMessage(fnd::localized("FTPLoginUnlocked", "Security"));
}

// Wrong entries -----------------------------------------------------------------------------------

void SecurityTypeViewController::checkInvalidAttempts(
    std::int32_t count, const std::function<void(const std::shared_ptr<QNAccount>& decoy)>& completion) {
    // The decoy is looked for first: when its threshold and the maximum fall on the same entry,
    // the decoy opens and there is no lock-out.
    std::shared_ptr<QNAccount> decoy;
    const auto& security = QNSettings::sharedInstance().security();
    for (const auto& a : security->accounts()) {
        if (a && a->isMirandel() && a->dummyInvalidLoginCount() > 0 && count >= a->dummyInvalidLoginCount()) {
            decoy = a;
            break;
        }
    }
    const std::int32_t maximum = security->maxLoginAttempts();
    if (decoy || (maximum > 0 && count >= maximum)) {
        if (auto d = delegate()) d->keypadMaximumPinAttemptsWithMessage(decoy == nullptr);
    }
    if (completion) completion(decoy);
}


std::int32_t SecurityTypeViewController::countFailedAttempt() {
    auto& d = defaults();
    std::int64_t failures = std::max<std::int64_t>(0, d.integerForKey(kFailedAttemptsKey)) + 1;
    std::int64_t lockOuts = std::max<std::int64_t>(0, d.integerForKey(kLockOutsKey));
    const std::int32_t counted = std::int32_t(std::min<std::int64_t>(failures, INT32_MAX));
    const std::int32_t maximum = QNSettings::sharedInstance().security()->maxLoginAttempts();
    if (maximum > 0 && failures >= maximum) {
        const std::size_t last = std::size(kLockOutDelays) - 1;
        keepLockOut(kLockOutDelays[std::min<std::size_t>(std::size_t(lockOuts), last)]);
        lockOuts += 1;
        failures = 0;
    }
    keepCounts(failures, lockOuts);
    return counted;
}

double SecurityTypeViewController::lockOutSecondsLeft() {
    auto& d = defaults();
    const double now = fnd::Clock::now();
    if (d.objectForKey(kLockOutLeftKey).isNull()) {
        if (d.objectForKey(kLockedUntilKey).isNull()) return 0;
        // An earlier version kept the end as a date: what it has left now is kept instead.
        keepLockOut(d.doubleForKey(kLockedUntilKey) - fnd::Date::now().secondsSinceReference);
    }
    const double left = std::clamp(d.doubleForKey(kLockOutLeftKey), 0.0, kLongestLockOut);
    if (left <= 0) return 0;
    const double since = d.doubleForKey(kLockOutSinceKey);
    if (now < since) {
        // The monotonic clock started again (the device restarted): what was left runs from now.
        keepLockOut(left);
        return left;
    }
    // Kept again as it runs down, so that a restart loses no more than the time since this look.
    const double remaining = std::max(0.0, left - (now - since));
    if (now - since >= 1) keepLockOut(remaining);
    return remaining;
}

std::string SecurityTypeViewController::waitText(double seconds) {
    const long minutes = std::max(1L, long(std::ceil(seconds / 60)));
    return fnd::format(fnd::localized(minutes == 1 ? "LockOutOneMinute" : "LockOutMinutes", "Keypad"),
                       std::to_string(minutes));
}

bool SecurityTypeViewController::refuseEntryWhileLockedOut() {
    const double left = lockOutSecondsLeft();
    if (left <= 0) return false;
    MessageAlert::showMessage(fnd::format(fnd::localized("LockOutWait", "Keypad"), waitText(left)),
                              loginFailedTitle(), "OK", fnd::TargetAction());
    return true;
}

void SecurityTypeViewController::takeIntruderPictureIfAsked(std::uint32_t attempts) {
    if (attempts != 1) return;
    const auto& remote = QNSettings::sharedInstance().remoteReset();
    if (remote && remote->email() && (remote->dataTypes() & 1)) Skellow::capturePicture();
}

void SecurityTypeViewController::reportMaximumAttempts(bool showMessage) {
    const auto& remote = QNSettings::sharedInstance().remoteReset();
    if (remote && remote->enabled()) {
        registerRemoteInvalidLogin(currentPin().value_or(""));
        addGlobalEvent(LogEntry::SkellowInformed);
        QNSettings::sharedInstance().save();
    }
    if (showMessage) showLockOut();
}

void SecurityTypeViewController::registerRemoteInvalidLogin(const std::string& code) {
    const auto& remote = QNSettings::sharedInstance().remoteReset();
    if (!remote || !remote->enabled()) return;
    // One thread per report; nothing waits for it and its answer is not read.
    fnd::Thread::detach([code] { std::make_shared<Skellow>()->registerInvalidLogin(code); });
}

void SecurityTypeViewController::showLockOut() {
    auto self = sharedSelf<SecurityTypeViewController>();
    lockOutHold_ = self;
    MessageAlert::showMessage(loginFailedMessage(), loginFailedTitle(), "OK",
                              fnd::TargetAction(self, "lockOutConfirmed", &SecurityTypeViewController::lockOutConfirmed));
}

void SecurityTypeViewController::lockOutConfirmed() {
    auto hold = std::move(lockOutHold_);
    ui::Application& app = ui::Application::sharedApplication();
    // Nothing more is taken in on the way out.
    app.beginIgnoringInteractionEvents();
    app.terminate();
}

// Screen ------------------------------------------------------------------------------------------

std::shared_ptr<ui::View> SecurityTypeViewController::containerViewForAvatar() {
    FND_ASSERT(false, "Descendants need to implement containerViewForAvatar!");
    return nullptr;
}

std::string SecurityTypeViewController::loginFailedMessage() const {
    // The lock-out just started: how long it lasts.
    std::string message = fnd::localized("MaximumLogin");
    if (const double left = lockOutSecondsLeft(); left > 0)
        message += " " + fnd::format(fnd::localized("LockOutWait", "Keypad"), waitText(left));
    return message;
}

std::string SecurityTypeViewController::loginFailedTitle() const {
    return fnd::localized("LoginUnsucessfull");
}

unsigned SecurityTypeViewController::supportedInterfaceOrientations() const {
    if (DeviceType::isiPadUI()) return ui::InterfaceOrientationMaskAll;
    return ui::InterfaceOrientationMaskPortrait | ui::InterfaceOrientationMaskPortraitUpsideDown;
}
