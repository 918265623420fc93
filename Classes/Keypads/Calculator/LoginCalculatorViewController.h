#pragma once
// The lock of calculator accounts: a working pocket calculator whose "enter" key submits the whole
// display as the code. Whoever does not know sees only a calculator; a wrong code shows "ERR".
//
// The arithmetic is 32-bit floating point, as the display was always computed: results are written
// whole ("%.0f") when they are whole, else with six decimals ("%f"). The display text is never cut;
// only its first nine characters show.
//
// Main thread only.

#include "Classes/Keypads/Calculator/LoginCalculatorView.h"
#include "Classes/Keypads/Calculator/LoginCalculatorViewDelegate.h"
#include "Classes/Keypads/Shared/QNSecurityTypeViewController.h"
#include "Platform/Graphics/AnimationDelegate.h"

#include <functional>
#include <memory>
#include <string>

class HXThemeBundle;
class LoginAvatarView;

class LoginCalculatorViewController : public QNSecurityTypeViewController,
                                      public LoginCalculatorViewDelegate,
                                      public gfx::AnimationDelegate {
    FND_OBJECT()
public:
    enum Function : int { FunctionNone = 0, FunctionAdd = 1, FunctionSubtract = 2, FunctionDivide = 3, FunctionMultiply = 4 };
    static constexpr int kShownCharacters = 9;

    LoginCalculatorViewController(std::int32_t mode, std::shared_ptr<QNAccount> account, bool withAvatar);
    ~LoginCalculatorViewController() override;

    // Keys.
    void numberKey(int digit) override;
    void functionPlus() override;
    void functionMinus() override;
    void functionDivide() override;
    void functionMultiply() override;
    void functionDecimalPoint() override;
    void functionEquals() override;
    void functionClear() override;
    void functionEnter() override;
    bool withAvatar() const override { return QNSecurityTypeViewController::withAvatar(); }

    // Appends to the display, or starts a new number with it.
    void registerKey(const std::string& key);
    // Shows the display's first nine characters.
    void updateDisplay();

    gfx::Image::Ptr flipSideImage() override;
    bool showAvatarLabel() const override { return false; }
    std::shared_ptr<ui::View> containerViewForAvatar() override;
    std::string loginFailedMessage() const override;
    std::string loginFailedTitle() const override;
    void invalidPinEntered() override;
    // The avatar was tapped: back to the account chooser, when the delegate offers one.
    void changeAccounts();

    void showFeedback(const std::string& text, int iconType);
    void showStep(const std::string& text, int iconType);

    const std::shared_ptr<LoginCalculatorView>& calcView() const { return calcView_; }
    const std::string& currentString() const { return currentString_; }
    void setCurrentString(std::string text) { currentString_ = std::move(text); }
    float leftValue() const { return leftValue_; }
    float rightValue() const { return rightValue_; }
    int currentFunction() const { return currentFunction_; }
    int equalFunction() const { return equalFunction_; }
    const std::shared_ptr<HXThemeBundle>& theme() const { return theme_; }
    void setTheme(std::shared_ptr<HXThemeBundle> theme) { theme_ = std::move(theme); }

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    unsigned supportedInterfaceOrientations() const override;

    void animationDidStop(gfx::Animation& animation, bool finished) override;

protected:
    void loadView() override;
    void validPinEntered(const std::shared_ptr<QNAccount>& account, std::function<void()> done) override;
    void pinEntryStepValidation() override;
    void validPinEntryPinEntered(std::function<void()> done) override;
    void invalidPinEntryPinEntered() override;

private:
    void operatorKey(int function);
    // The display's number: its leading numeric part ("ERR" and "inf" are 0).
    float displayValue() const;
    void perform(int function);
    // Slides the container off to one side and back from the other, with `between` in the middle.
    void slideContainer(double delay, bool toLeft, std::function<void()> between);

    std::shared_ptr<LoginCalculatorView> calcView_;
    std::shared_ptr<LoginAvatarView> pinEntryAvatar_; // the calculator never shows one
    std::function<void()> animationCompletionBlock_;
    std::string currentString_;
    float leftValue_ = 0;
    float rightValue_ = 0;
    bool newNumber_ = false;
    bool newEquation_ = false;
    int currentFunction_ = FunctionNone;
    int equalFunction_ = FunctionNone;
    std::shared_ptr<HXThemeBundle> theme_;
};
