#pragma once
// What the lock screen tells the application around an unlock.

#include <memory>

class QNAccount;

class LoginViewControllerDelegate {
public:
    virtual ~LoginViewControllerDelegate() = default;
    // The lock is about to give way: build or refresh the application's interface now. Sent before
    // the flip, and instead of one when no lock is needed.
    virtual void loginViewControllerWillFlipToApp() = 0;
    // The flip has ended and the lock is gone.
    virtual void loginViewControllerDidFlipToApp() = 0;
    // The account has just become the current one.
    virtual void loginViewControllerDidSetAccount(const std::shared_ptr<QNAccount>& account) = 0;
};
