#include "Classes/Streaming/AuthViewController.h"

#include "External/Pellomar/PellomarData/InterfaceEngine.h"
#include "External/Pellomar/PellomarData/ServerInterface.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Font.h"
#include "Platform/Graphics/Image.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/NavigationBar.h"
#include "Platform/UIKit/NavigationItem.h"

#include <cmath>

FND_DEFINE_CLASS(AuthView, "AuthView", ui::View, c) { c.factory(); }
FND_DEFINE_CLASS(AuthDigitView, "AuthDigitView", ui::View, c) { c.factory(); }
FND_DEFINE_CLASS(AuthViewController, "AuthViewController", ui::ViewController, c) {
    c.factory();
    c.method("actionDoneTest", &AuthViewController::actionDoneTest);
}

namespace {

constexpr unsigned kFlexibleSize = ui::ViewAutoresizingFlexibleWidth | ui::ViewAutoresizingFlexibleHeight;

// Each box is 56 × 66 and 70 points right of the previous one; 133 centres four of them.
constexpr double kDigitWidth = 56;
constexpr double kDigitHeight = 66;
constexpr double kDigitStep = 70;
constexpr double kDigitsHalfWidth = 133;

} // namespace

// ---- the root view and the digit box ----

void AuthView::layoutSubviews() {
    if (auto controller = delegate()) controller->layoutSubviews();
}

AuthDigitView::AuthDigitView(gfx::Rect frame) : ui::View(frame) {
    backgroundView_ = std::make_shared<ui::ImageView>(gfx::Image::named("auth-passcode.png"));
    addSubview(backgroundView_);
    numberView_ = std::make_shared<ui::Label>();
    numberView_->setFont(gfx::Font::systemFont(48));
    numberView_->setTextColor(gfx::Color::white(1.0));
    numberView_->setShadowColor(gfx::Color::black());
    numberView_->setBackgroundColor(gfx::Color::clear());
    numberView_->setTextAlignment(gfx::TextAlignment::Center);
    addSubview(numberView_);
}

void AuthDigitView::layoutSubviews() {
    backgroundView_->setFrame(bounds());
    numberView_->setFrame(bounds());
}

// ---- the controller ----

AuthViewController::AuthViewController(std::optional<std::string> pinCode) : pinCode_(std::move(pinCode)) {}

AuthViewController::~AuthViewController() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

std::optional<std::string> AuthViewController::pinCode() const {
    std::lock_guard guard(pinLock_);
    return pinCode_;
}

void AuthViewController::setPinCode(std::optional<std::string> pin) {
    std::lock_guard guard(pinLock_);
    pinCode_ = std::move(pin);
}

std::string AuthViewController::instructionFor(const std::optional<std::string>& pin) {
    return pin && pin->size() > kMaximumPinLength ? std::string(kPinRefusedMessage)
                                                  : fnd::localized("AuthorisationMessage");
}

void AuthViewController::loadView() {
    auto root = std::make_shared<AuthView>();
    root->setDelegate(weakSelf<AuthViewController>());
    if (auto parent = parentViewController(); parent && parent->isViewLoaded()) root->setFrame(parent->view()->bounds());
    root->setAutoresizesSubviews(true);
    root->setAutoresizingMask(kFlexibleSize);
    setView(root);

    backgroundView_ = std::make_shared<ui::ImageView>(gfx::Image::named("auth-background.png"));
    backgroundView_->setFrame(root->bounds());
    backgroundView_->setAutoresizingMask(kFlexibleSize);
    root->addSubview(backgroundView_);

    updateAuthPin();

    titleView_ = std::make_shared<ui::Label>();
    titleView_->setFont(gfx::Font::boldSystemFont(18));
    titleView_->setTextColor(colorWithHexString("c8c8c8").value_or(gfx::Color::white(1.0)));
    titleView_->setShadowColor(gfx::Color::black());
    titleView_->setBackgroundColor(gfx::Color::clear());
    titleView_->setTextAlignment(gfx::TextAlignment::Center);
    titleView_->setText(fnd::localized("PasscodeTitle"));
    root->addSubview(titleView_);

    descriptionView_ = std::make_shared<ui::Label>();
    descriptionView_->setFont(gfx::Font::systemFont(14));
    descriptionView_->setTextColor(gfx::Color::white(1.0));
    descriptionView_->setShadowColor(gfx::Color::black());
    descriptionView_->setBackgroundColor(gfx::Color::clear());
    descriptionView_->setTextAlignment(gfx::TextAlignment::Center);
    descriptionView_->setNumberOfLines(2);
    descriptionView_->setText(instructionFor(pinCode()));
    root->addSubview(descriptionView_);

    navBar_ = std::make_shared<ui::NavigationBar>();
    navBar_->setBarStyle(ui::BarStyle::BlackTranslucent);
    navBar_->pushNavigationItem(std::make_shared<ui::NavigationItem>(fnd::localized("AuthorisationTitle")), false);
    root->addSubview(navBar_);
}

void AuthViewController::updateAuthPin() {
    const auto pin = pinCode();
    if (digitsMade_ && displayedPinCode_ == pin) return;
    for (const auto& digit : authDigits_) digit->removeFromSuperview();
    authDigits_.clear();
    digitsMade_ = true;
    const bool refused = pin && pin->size() > kMaximumPinLength;
    if (descriptionView_) descriptionView_->setText(instructionFor(pin));
    for (char c : refused ? std::string() : pin.value_or("")) {
        auto digit = std::make_shared<AuthDigitView>();
        digit->numberView()->setText(std::string(1, c));
        view()->addSubview(digit);
        authDigits_.push_back(digit);
    }
    displayedPinCode_ = pin;
    view()->setNeedsLayout();
}

void AuthViewController::newPinNotification() {
    auto server = InterfaceEngine::sharedInstance().currentInterface();
    setPinCode(server ? server->authPin() : std::nullopt);
    fnd::performOnMainThread([weak = weakSelf<AuthViewController>()] {
        if (auto self = weak.lock(); self && self->isViewLoaded()) self->updateAuthPin();
    });
}

void AuthViewController::layoutSubviews() {
    if (!isViewLoaded()) return;
    const auto bounds = view()->bounds();
    const double w = bounds.size.width;
    const double h = bounds.size.height;
    if (navBar_) {
        navBar_->setFrame({0, 0, w, 0});
        navBar_->sizeToFit();
    }
    if (backgroundView_) backgroundView_->setFrame(bounds);
    if (titleView_) titleView_->setFrame({0, std::trunc(0.17 * h), w, 18});
    if (descriptionView_) descriptionView_->setFrame({0, std::trunc(0.47 * h), w, 54});
    for (std::size_t i = 0; i < authDigits_.size(); ++i)
        authDigits_[i]->setFrame({w / 2 - kDigitsHalfWidth + kDigitStep * static_cast<double>(i), std::trunc(0.25 * h),
                                  kDigitWidth, kDigitHeight});
}

void AuthViewController::actionDoneTest() { InterfaceEngine::sharedInstance().forceAuth(); }

void AuthViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(this, kNewAuthorisationPinNotification);
    std::weak_ptr<AuthViewController> weak = weakSelf<AuthViewController>();
    center.addObserver(this, kNewAuthorisationPinNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto self = weak.lock()) self->newPinNotification();
    });
}

void AuthViewController::viewWillDisappear(bool animated) {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    ui::ViewController::viewWillDisappear(animated);
}

void AuthViewController::didRotateFromInterfaceOrientation(ui::InterfaceOrientation) { layoutSubviews(); }
