#pragma once
// What every entry screen (PIN keypad, keyboard password, calculator, photo password, and their
// set-up variants) tells whoever showed it: the lock screen, the application for the PIN reset,
// the settings and set-up screens.
//
// Main thread only.

#include <cstdint>
#include <memory>

class QNAccount;
namespace gfx {
class Image;
}

class SecurityTypeViewControllerDelegate {
public:
    virtual ~SecurityTypeViewControllerDelegate() = default;

    // The code was right, or the decoy account's threshold was reached and it opens instead.
    virtual void keypadUnlockedAccount(const std::shared_ptr<QNAccount>& account) = 0;
    // The screen's success display has ended.
    virtual void keypadFinishedAccountUnlock(const std::shared_ptr<QNAccount>& account) = 0;
    // A wrong entry was made; `attempts` is the screen's new count of them.
    virtual void keypadFailedAttempt(std::uint32_t attempts) = 0;
    // The decoy threshold or the maximum of wrong entries was reached: with `showMessage` no decoy
    // opens and the lock-out follows; without it the decoy account opens.
    virtual void keypadMaximumPinAttemptsWithMessage(bool showMessage) = 0;
    // The user asked for the account chooser. Delegates that offer none leave it alone.
    virtual void keypadAccountsPressed() {}
    // The photo-password set-up hands over the finished password as a picture, to be mailed.
    virtual void keypadEmailPasswordImage(const std::shared_ptr<const gfx::Image>& image) { (void)image; }
};
