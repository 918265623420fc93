#pragma once
// The stand-alone streaming client's PIN screen, of three types: 0 sets a new PIN, 1 asks for the
// PIN of the account `name`, 2 chooses an account from a grid of buttons. Four digits typed send
// the PIN at once (not in type 2); Return sends whatever was typed. Types 1 and 2 show stars.
// A wrong PIN shakes the field four times on the clock and clears it when the shake is over.
//
// Main thread only.

#include "Platform/UIKit/TextField.h"
#include "Platform/UIKit/ViewController.h"

#include <memory>
#include <optional>
#include <string>

class AccountPinBackgroundView;
class AccountSelectionView;
class PinEntryView;

class AccountPinDelegate {
public:
    virtual ~AccountPinDelegate() = default;
    virtual void pinEntryAcceptedWithPin(const std::string&) {}
    virtual void accountSelectedIndex(int) {}
};

class AccountPinViewController : public ui::ViewController, public ui::TextFieldDelegate {
    FND_OBJECT()
public:
    enum Type { TypeNewPin = 0, TypeEnterPin = 1, TypeChooseAccount = 2 };
    static constexpr double kVerticalMotionOffset = 80;
    // The least room between the PIN field and the account buttons below it.
    static constexpr double kPinClearance = 30;
    static constexpr double kShakeStep = 0.07;
    static constexpr double kFade = 1.0;

    ~AccountPinViewController() override;

    std::weak_ptr<AccountPinDelegate> delegate() const { return delegate_; }
    void setDelegate(std::weak_ptr<AccountPinDelegate> delegate) { delegate_ = std::move(delegate); }
    int type() const { return type_; }
    void setType(int type) { type_ = type; }
    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& pin() const { return pin_; }
    // Puts the text into the field and refreshes the boxes.
    void setPin(const std::string& pin);

    const std::shared_ptr<AccountPinBackgroundView>& bgView() const { return bgView_; }
    const std::shared_ptr<PinEntryView>& pinView() const { return pinView_; }
    const std::shared_ptr<AccountSelectionView>& accountView() const { return accountView_; }

    void configureView();
    void updateLabels();
    void animateTypeChange(int type);
    void animateInvalidLogin();
    void showLoading();
    void actionButtonTapped(ui::Control* button);
    void delayedPresentKeyboard();
    // How far the account buttons go down as the PIN field comes in (type 1 after 2).
    double accountShiftBelowPin();
    void earthquakeEnded(const std::string& animationID, bool finished, void* context);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation from) override;
    unsigned supportedInterfaceOrientations() const override;

    // ui::TextFieldDelegate
    bool textFieldShouldReturn(ui::TextField& field) override;

private:
    std::weak_ptr<AccountPinDelegate> delegate_;
    int type_ = TypeNewPin;
    std::string pin_;
    std::string name_;
    gfx::AffineTransform originalTransform_;
    std::shared_ptr<AccountPinBackgroundView> bgView_;
    std::shared_ptr<PinEntryView> pinView_;
    std::shared_ptr<AccountSelectionView> accountView_;
    bool observing_ = false;
    // How far the buttons went down last, so that they come back by as much.
    double accountShift_ = kVerticalMotionOffset;
};
