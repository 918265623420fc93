#include "Classes/Keypads/Shared/QNSecurityTypeViewController.h"

#include "Classes/Model/LogEntry.h"
#include "Classes/Model/QNAccount.h"
#include "Classes/Model/QNSettings.h"
#include "Classes/Model/SecurityLogger.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/DispatchQueue.h"
#include "Platform/Foundation/SecureCompare.h"
#include "Platform/Foundation/Text.h"
#include "Platform/UIKit/Application.h"

#include <algorithm>

FND_DEFINE_CLASS(QNSecurityTypeViewController, "QNSecurityTypeViewController", SecurityTypeViewController, c) {}

namespace {

bool codeMatches(const QNAccount& account, const std::string& code) {
    return account.pin() && fnd::secureEquals(*account.pin(), code);
}

} // namespace

QNSecurityTypeViewController::QNSecurityTypeViewController(std::int32_t mode, std::shared_ptr<QNAccount> account,
                                                           bool withAvatar)
    : SecurityTypeViewController(account), mode_(mode), withAvatar_(withAvatar) {
    setKeypadRequired(true);
}

QNSecurityTypeViewController::~QNSecurityTypeViewController() {
    // The typed code goes with the screen.
    std::fill(currentPin_.begin(), currentPin_.end(), '\0');
    if (previousPin_) std::fill(previousPin_->begin(), previousPin_->end(), '\0');
}

// Keys --------------------------------------------------------------------------------------------

void QNSecurityTypeViewController::keyEntered(const std::string& key) {
    if (!entryEnabled()) return;
    currentPin_ += key;
    keyUpdatedPin();
}

void QNSecurityTypeViewController::keyBackspace() {
    // One character, not one byte: a typed password may hold any.
    if (!currentPin_.empty()) {
        std::size_t end = currentPin_.size() - 1;
        while (end > 0 && (static_cast<unsigned char>(currentPin_[end]) & 0xC0) == 0x80) --end;
        currentPin_.resize(end);
    }
    keyUpdatedPin();
}

void QNSecurityTypeViewController::keyUpdatedPin() {
    pinUpdated();
    if (static_cast<std::int64_t>(fnd::text::utf16Length(currentPin_)) >= keypadMaxInput()) keyReturn();
}

void QNSecurityTypeViewController::resetPin() {
    std::fill(currentPin_.begin(), currentPin_.end(), '\0');
    currentPin_.clear();
    pinUpdated();
}

// Checking ----------------------------------------------------------------------------------------

std::shared_ptr<QNAccount> QNSecurityTypeViewController::validatePin(const std::string& code) const {
    if (const auto& selected = selectedAccount()) return codeMatches(*selected, code) ? selected : nullptr;
    // Every hidden account is compared, so the time taken does not tell which one matched.
    std::shared_ptr<QNAccount> found;
    for (const auto& a : QNSettings::sharedInstance().security()->accounts()) {
        if (!a || a->showOnAccountSelection()) continue;
        if (codeMatches(*a, code) && !found) found = a;
    }
    return found;
}

bool QNSecurityTypeViewController::validatePinEntryPin(const std::string& code) const {
    return previousPin_ && fnd::secureEquals(*previousPin_, code);
}

void QNSecurityTypeViewController::keyReturn() {
    auto self = sharedSelf<QNSecurityTypeViewController>();
    if (mode_ == ModeSetNewPin) {
        if (!previousPin_) {
            previousPin_ = currentPin_;
            resetPin();
            pinEntryStepValidation();
        } else if (validatePinEntryPin(currentPin_)) {
            updateAccountWithNewPin(currentPin_);
            auto account = selectedAccount();
            validPinEntryPinEntered([self, account] {
                if (auto d = self->delegate()) d->keypadFinishedAccountUnlock(account);
            });
            // The next turn of the main run loop.
            ui::View::animateWithDuration(0, [] {}, [self, account](bool) {
                if (auto d = self->delegate()) d->keypadUnlockedAccount(account);
            });
        } else {
            previousPin_.reset();
            resetPin();
            invalidPinEntryPinEntered();
        }
        return;
    }

    // During a lock-out no code is checked, the right one included.
    if (refuseEntryWhileLockedOut()) {
        resetPin();
        return;
    }
    if (auto account = validatePin(currentPin_)) {
        doUnlockForAccount(account);
        return;
    }
    setAttempts(attempts() + 1);
    checkInvalidAttempts(countFailedAttempt(), [this](const std::shared_ptr<QNAccount>& decoy) {
        if (decoy)
            doUnlockForAccount(decoy);
        else
            invalidPinEntered();
    });
    if (auto d = delegate()) d->keypadFailedAttempt(attempts());
    resetPin();
}

void QNSecurityTypeViewController::invalidPinEntered() {
    const auto& log = selectedAccount() ? selectedAccount()->securityLogger()
                                        : QNSettings::sharedInstance().security()->securityLogger();
    if (log) log->addEvent(LogEntry::LoginFailed);
    QNSettings::sharedInstance().save();
}

void QNSecurityTypeViewController::doUnlockForAccount(const std::shared_ptr<QNAccount>& account) {
    auto self = sharedSelf<QNSecurityTypeViewController>();
    validPinEntered(account, [self, account] {
        if (auto d = self->delegate()) d->keypadFinishedAccountUnlock(account);
    });
    // No second code can come in while the unlock is on its way.
    ui::Application::sharedApplication().beginIgnoringInteractionEvents();
    fnd::DispatchQueue::main()->after(kUnlockDelay, [self, account] {
        if (auto d = self->delegate()) d->keypadUnlockedAccount(account);
        ui::Application::sharedApplication().endIgnoringInteractionEvents();
    });
}

// Appearance --------------------------------------------------------------------------------------

void QNSecurityTypeViewController::viewWillAppear(bool animated) {
    SecurityTypeViewController::viewWillAppear(animated);
    if (showsStatusBarOnAppearance())
        ui::Application::sharedApplication().setStatusBarHidden(false, ui::StatusBarAnimation::Fade);
}

void QNSecurityTypeViewController::viewDidAppear(bool animated) {
    SecurityTypeViewController::viewDidAppear(animated);
    if (!didAppear_) {
        didAppear_ = true;
        pinEntryStarted();
    }
}
