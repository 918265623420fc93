#pragma once
// The lock of keyboard-password accounts: a free-text password typed on the system keyboard, which
// stays up. Return submits what was typed: any length, any characters, even nothing (an empty
// password is checked like any other, except while a new one is being set).
//
// Main thread only.

#include "Classes/Keypads/Keyboard/LoginKeyboardView.h"
#include "Classes/Keypads/Shared/QNSecurityTypeViewController.h"
#include "Platform/Graphics/AnimationDelegate.h"
#include "Platform/UIKit/TextField.h"

#include <functional>
#include <memory>
#include <string>

class LoginAvatarView;

class LoginKeyboardViewController : public QNSecurityTypeViewController,
                                    public ui::TextFieldDelegate,
                                    public gfx::AnimationDelegate {
    FND_OBJECT()
public:
    explicit LoginKeyboardViewController(std::shared_ptr<QNAccount> account, std::int32_t mode = ModeVerify);
    ~LoginKeyboardViewController() override;

    // The entry screen has faded in: the password field takes the keyboard.
    void keyboardDidFadeIn();
    std::shared_ptr<ui::View> containerViewForAvatar() override;
    void changeAccounts();
    void showFeedback(const std::string& text, int iconType);
    void showStep(const std::string& text, int iconType);
    void invalidPinEntered() override;
    // A short side-to-side shake of the view.
    void shake();

    const std::shared_ptr<LoginKeyboardView>& keyboardView() const { return keyboardView_; }
    const std::shared_ptr<LoginAvatarView>& pinEntryAvatar() const { return pinEntryAvatar_; }
    bool shouldBeFirstResponder() const { return shouldBeFirstResponder_; }

    // Text field.
    bool shouldChangeCharactersInRange(ui::TextField& field, ui::TextRange range,
                                       const std::string& replacement) override;
    bool textFieldShouldReturn(ui::TextField& field) override;
    void textFieldDidEndEditing(ui::TextField&) override {}

    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;
    void animationDidStop(gfx::Animation& animation, bool finished) override;

protected:
    void loadView() override;
    void pinEntryStarted() override;
    void validPinEntered(const std::shared_ptr<QNAccount>& account, std::function<void()> done) override;
    void pinEntryStepValidation() override;
    void validPinEntryPinEntered(std::function<void()> done) override;
    void invalidPinEntryPinEntered() override;

private:
    void setupPinEntryAvatar();
    std::shared_ptr<LoginKeyboardViewController> self();

    std::shared_ptr<LoginKeyboardView> keyboardView_;
    std::shared_ptr<LoginAvatarView> pinEntryAvatar_;
    std::function<void()> animationCompletionBlock_;
    bool shouldBeFirstResponder_ = false;
    int shakes_ = 0; // running shakes
    gfx::AffineTransform restingTransform_;
};
