#include "Classes/Settings/StandAlone/AccountPinViewController.h"

#include "Classes/Settings/StandAlone/AccountButton.h"
#include "Classes/Settings/StandAlone/AccountPinBackgroundView.h"
#include "Classes/Settings/StandAlone/AccountSelectionView.h"
#include "Classes/Settings/StandAlone/PinEntryView.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/Format.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/UIKit/Screen.h"

#include <algorithm>
#include <cmath>
#include <limits>

FND_DEFINE_CLASS(AccountPinViewController, "AccountPinViewController", ui::ViewController, c) {
    c.factory();
}

// A screen dropped while still shown (its window closed under it) never hears viewWillDisappear.
AccountPinViewController::~AccountPinViewController() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
}

void AccountPinViewController::loadView() {
    const ui::Size size = ui::Screen::mainScreen()->applicationFrame().size;
    auto root = std::make_shared<ui::View>(ui::Rect(0, 0, size.width, size.height));
    root->setAutoresizingMask(ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight);
    bgView_ = std::make_shared<AccountPinBackgroundView>(root->bounds());
    pinView_ = std::make_shared<PinEntryView>(root->bounds());
    accountView_ = std::make_shared<AccountSelectionView>(root->bounds());
    root->addSubview(bgView_);
    root->addSubview(pinView_);
    root->addSubview(accountView_);
    setView(root);
}

void AccountPinViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    configureView();
}

void AccountPinViewController::configureView() {
    view();
    auto field = pinView_->hiddenTextField();
    field->setKeyboardType(ui::KeyboardType::NumberPad);
    field->setReturnKeyType(ui::ReturnKeyType::Done);
    field->setText(pin_);
    field->setDelegate(std::dynamic_pointer_cast<ui::TextFieldDelegate>(sharedSelf<AccountPinViewController>()));
    pinView_->setAlpha(1);
    pinView_->setHidden(false);
    accountView_->setHidden(true);

    if (type_ == TypeChooseAccount) {
        pinView_->setHidden(true);
        accountView_->setHidden(false);
        accountView_->setupAccounts();
        accountView_->layoutIfNeeded();
        auto self = sharedSelf<AccountPinViewController>();
        for (const auto& button : accountView_->accountButtons())
            button->addTarget(fnd::TargetAction(self, "actionButtonTapped:", &AccountPinViewController::actionButtonTapped),
                              ui::ControlEventTouchUpInside);
        pinView_->setSecureDisplay(true);
        accountView_->highlightNone();
    } else if (type_ == TypeEnterPin) {
        pinView_->messageLabel()->setText(fnd::format(fnd::localized("EnterPinMessage"), name_));
        pinView_->setSecureDisplay(true);
    } else {
        pinView_->messageLabel()->setText(fnd::localized("SetPinMessage"));
        bgView_->logoView()->setHidden(true);
    }
    updateLabels();
    if (!observing_) {
        observing_ = true;
        fnd::NotificationCenter::defaultCenter().addObserver(this, ui::TextFieldTextDidChangeNotification, field.get(),
                                                             [this](const fnd::Notification&) { updateLabels(); });
    }
}

void AccountPinViewController::setPin(const std::string& pin) {
    pin_ = pin;
    if (!pinView_) return;
    pinView_->hiddenTextField()->setText(pin);
    updateLabels();
}

void AccountPinViewController::updateLabels() {
    if (!pinView_) return;
    const std::string entered = pinView_->hiddenTextField()->text();
    const auto& labels = pinView_->pinLabels();
    for (std::size_t i = 0; i < labels.size(); ++i) {
        if (i >= entered.size())
            labels[i]->setText({});
        else
            labels[i]->setText(type_ == TypeNewPin ? std::string(1, entered[i]) : std::string("*"));
    }
    if (type_ != TypeChooseAccount && entered.size() == 4)
        if (auto d = delegate_.lock()) d->pinEntryAcceptedWithPin(entered);
}

bool AccountPinViewController::textFieldShouldReturn(ui::TextField& field) {
    pinView_->hiddenTextField()->resignFirstResponder();
    if (auto d = delegate_.lock()) d->pinEntryAcceptedWithPin(field.text());
    return false;
}

void AccountPinViewController::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (!pinView_->isHidden()) pinView_->hiddenTextField()->becomeFirstResponder();
}

void AccountPinViewController::viewWillDisappear(bool animated) {
    ui::ViewController::viewWillDisappear(animated);
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    observing_ = false;
    pinView_->hiddenTextField()->resignFirstResponder();
    pinView_->hiddenTextField()->setDelegate({});
}

unsigned AccountPinViewController::supportedInterfaceOrientations() const { return ui::InterfaceOrientationMaskAll; }

void AccountPinViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) {
    pinView_->setNeedsLayout();
    accountView_->setNeedsLayout();
}

void AccountPinViewController::animateInvalidLogin() {
    originalTransform_ = pinView_->transform();
    pinView_->setTransform(originalTransform_.translated(2, -2));
    ui::View::beginAnimations("earthquake");
    ui::View::setAnimationRepeatAutoreverses(true);
    ui::View::setAnimationRepeatCount(4);
    ui::View::setAnimationDuration(kShakeStep);
    std::weak_ptr<AccountPinViewController> weak = sharedSelf<AccountPinViewController>();
    ui::View::setAnimationDidStopHandler([weak](bool finished) {
        if (auto self = weak.lock()) self->earthquakeEnded("earthquake", finished, nullptr);
    });
    pinView_->setTransform(originalTransform_.translated(-2, 2));
    ui::View::commitAnimations();
}

void AccountPinViewController::earthquakeEnded(const std::string&, bool, void*) {
    pinView_->setTransform(originalTransform_);
    setPin("");
}

void AccountPinViewController::animateTypeChange(int type) {
    if (type == TypeEnterPin) {
        pinView_->messageLabel()->setText(fnd::format(fnd::localized("EnterPinMessage"), name_));
        accountView_->highlightSelectedOnly();
    }
    if (type == type_) return;
    type_ = type;
    auto pin = pinView_;
    auto accounts = accountView_;
    if (type == TypeEnterPin) {
        pin->setHidden(false);
        pin->setAlpha(0);
        const double shift = accountShift_ = accountShiftBelowPin();
        ui::View::animateWithDuration(kFade, [pin, accounts, shift] {
            pin->setAlpha(1);
            auto frame = accounts->frame();
            frame.origin.y += shift;
            accounts->setFrame(frame);
        });
        std::weak_ptr<AccountPinViewController> weak = sharedSelf<AccountPinViewController>();
        fnd::RunLoop::main().performAfterDelay(0.5, [weak] {
            if (auto self = weak.lock()) self->delayedPresentKeyboard();
        });
    } else {
        pinView_->hiddenTextField()->resignFirstResponder();
        accountView_->highlightNone();
        pin->setAlpha(1);
        const double shift = accountShift_;
        ui::View::animateWithDuration(kFade, [pin, accounts, shift] {
            pin->setAlpha(0);
            auto frame = accounts->frame();
            frame.origin.y -= shift;
            accounts->setFrame(frame);
        });
    }
}

double AccountPinViewController::accountShiftBelowPin() {
    // The buttons make way for the PIN field by the usual distance, or further where the field
    // reaches lower (the iPhone's, drawn near the buttons): the highest button ends up below it.
    auto root = view();
    pinView_->layoutIfNeeded();
    accountView_->layoutIfNeeded();
    const auto& buttons = accountView_->accountButtons();
    if (buttons.empty()) return kVerticalMotionOffset;
    double top = std::numeric_limits<double>::max();
    for (const auto& button : buttons)
        top = std::min(top, accountView_->convertRectToView(button->frame(), root.get()).minY());
    const auto field = pinView_->convertRectToView(pinView_->pinImageView()->frame(), root.get());
    return std::max(kVerticalMotionOffset, std::ceil(field.maxY() + kPinClearance - top));
}

void AccountPinViewController::delayedPresentKeyboard() { pinView_->hiddenTextField()->becomeFirstResponder(); }

void AccountPinViewController::showLoading() {
    pinView_->hiddenTextField()->resignFirstResponder();
    auto pin = pinView_;
    auto accounts = accountView_;
    ui::View::animateWithDuration(kFade, [pin, accounts] {
        pin->setAlpha(0);
        accounts->showSelectedOnly();
    });
}

void AccountPinViewController::actionButtonTapped(ui::Control* button) {
    if (!button) return;
    accountView_->highlightNone();
    button->setSelected(true);
    if (auto d = delegate_.lock()) d->accountSelectedIndex(button->tag());
}
