#include "Classes/Sync/TBSyncEmptyMessageView.h"

#include "Classes/Info Slides/EmptyMessageImageView.h"
#include "Classes/Sync/TBSyncEmptyHeaderView.h"
#include "Classes/Sync/TBSyncEmptyTextView.h"
#include "Classes/TBSync/TBSyncManager.h"
#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/Bundle.h"
#include "Platform/Graphics/Image.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Keyboard.h"

#include <cmath>

FND_DEFINE_CLASS(TBSyncEmptyMessageView, "TBSyncEmptyMessageView", EmptyMessageView, c) {
    c.method("didRegister", &TBSyncEmptyMessageView::didRegister);
}

namespace {

constexpr const char* kIntroText =
    "Morwenth lets you privately and securely share your media with anyone.\n\nSimply enter your email to get started.";
constexpr const char* kConfirmText =
    "A confirmation email has been sent.\n\nPlease check your email and confirm to complete registration.";
constexpr const char* kUnavailableText =
    "There is a problem contacting the server. Please check your internet connection and try again.\n\n"
    "If the problem persists you can contact support at ";

// The iPhone turned sideways: its screen is at least 480 points wide.
bool phoneLandscape(double width) { return !DeviceType::isiPadUI() && width >= 480; }

} // namespace

std::shared_ptr<TBSyncEmptyMessageView>
TBSyncEmptyMessageView::emptyMessageWithRegistrationStatus(std::int32_t status, std::optional<std::string> message,
                                                           std::weak_ptr<TBSyncEmptyMessageViewDelegate> delegate) {
    auto view = make();
    view->setDelegate(std::move(delegate));
    view->setMessage(std::move(message));
    view->setRegistrationStatus(status);
    return view;
}

std::shared_ptr<TBSyncEmptyMessageView> TBSyncEmptyMessageView::make(gfx::Rect frame) {
    auto view = std::make_shared<TBSyncEmptyMessageView>(frame);
    view->wire();
    return view;
}

TBSyncEmptyMessageView::TBSyncEmptyMessageView(gfx::Rect frame) : EmptyMessageView(frame) {
    setSubTitleFont(gfx::Font::named(kSubtitleFont, 16));
    // The light font blurs under the base's embossing shadow on the dark themes.
    setTitleShadowColor(gfx::Color::clear());
    setSubTitleShadowColor(gfx::Color::clear());

    const bool pad = DeviceType::isiPadUI();
    const double height = DeviceType::isTalliPhone() ? 188 : 150;
    headerView_ = std::make_shared<TBSyncEmptyHeaderView>(pad ? gfx::Rect{0, 0, 768, 188} : gfx::Rect{0, 105, 320, height});
    headerView_->setBackgroundColor(gfx::Color::black());
    addSubview(headerView_);

    textField_ = std::make_shared<TBSyncEmptyTextView>();
    textField_->setPlaceholder("Email");
    textField_->setAutocapitalizationType(ui::TextAutocapitalizationType::None);
    textField_->setAutocorrectionType(ui::TextAutocorrectionType::No);
    textField_->sizeToFit();
    addSubview(textField_);

    registerButton_ = std::make_shared<ui::Button>();
    registerButton_->setAlpha(0);
    registerButton_->setTitle("Register", ui::ControlStateNormal);
    registerButton_->setTitleColor(gfx::Color::whiteColor(), ui::ControlStateNormal);
    if (auto image = gfx::Image::named(kRegisterButtonImage))
        registerButton_->setBackgroundImage(image->stretchable(10, 10), ui::ControlStateNormal);
    addSubview(registerButton_);

    spinnerView_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::Gray);
    spinnerView_->setHidesWhenStopped(true);
    addSubview(spinnerView_);
}

void TBSyncEmptyMessageView::wire() {
    auto self = sharedSelf<TBSyncEmptyMessageView>();
    textField_->setDelegate(std::static_pointer_cast<ui::TextFieldDelegate>(self));
    registerButton_->addTarget(self, fnd::Selector("didRegister"), &TBSyncEmptyMessageView::didRegister,
                               ui::ControlEventTouchUpInside);
    // The keyboard comes and goes with the field's focus: the controls move out of its way.
    std::weak_ptr<TBSyncEmptyMessageView> weak = self;
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::KeyboardWillShowNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto view = weak.lock()) view->keyboardWillShow();
    });
    center.addObserver(this, ui::KeyboardDidHideNotification, nullptr, [weak](const fnd::Notification&) {
        if (auto view = weak.lock()) view->keyboardDidHide();
    });
}

TBSyncEmptyMessageView::~TBSyncEmptyMessageView() { fnd::NotificationCenter::defaultCenter().removeObserver(this); }

std::string TBSyncEmptyMessageView::supportEmail() {
    return fnd::Bundle::mainBundle()->objectForInfoDictionaryKey(kSupportEmailInfoKey).stringValue();
}

void TBSyncEmptyMessageView::setRegistrationStatus(std::int32_t status) {
    registrationStatus_ = status;
    if (status == TBSyncManager::StatusRegistering)
        spinnerView_->startAnimating();
    else
        spinnerView_->stopAnimating();
    email_ = TBSyncManager::sharedInstance().email();
    setTitle(std::string());

    const bool knownEmail = email_ && !email_->empty();
    if (knownEmail && (status == TBSyncManager::StatusNotChecked || status == TBSyncManager::StatusJustCompleted)) {
        setTitle(std::string("Please Wait"));
        setSubTitle(std::string("Syncing to Morwenth."));
        setPictureName(kImageName);
    } else {
        switch (status) {
        case TBSyncManager::StatusNotRegistered:
        case TBSyncManager::StatusRegistering:
            setSubTitle(std::string(kIntroText));
            setPictureName(kImageName);
            break;
        case TBSyncManager::StatusAwaitingConfirmation:
            setSubTitle(std::string(kConfirmText));
            setPictureName(kImageName);
            spinnerView_->stopAnimating();
            textField_->setText(email_.value_or(std::string()));
            break;
        case TBSyncManager::StatusRegistered:
            setTitle(std::string("Ready to share"));
            setSubTitle(std::string("Create a folder to begin sharing media"));
            setPictureName(kImageName);
            break;
        case TBSyncManager::StatusUnavailable:
            setTitle(std::string("Morwenth Unavailable"));
            setSubTitle(std::string(kUnavailableText) + supportEmail());
            setPictureName(kImageName);
            break;
        case TBSyncManager::StatusDenied:
            if (message_) {
                setTitle(std::nullopt);
                setSubTitle(message_);
            } else {
                setSubTitle(std::string("Denied"));
            }
            break;
        case TBSyncManager::StatusJustCompleted:
            setTitle(std::string("Registration Complete"));
            setSubTitle(std::string("Syncing the bits and pieces"));
            setPictureName(kImageName);
            break;
        default: // 0 without an address: the texts stay as they were
            break;
        }
    }
    setNeedsLayout();
    layoutIfNeeded();
}

// Under the band; with the band hidden (an iPhone on its side) from the top, not from where the
// band's hidden frame ends, above the view, which cut the first line off.
double TBSyncEmptyMessageView::startY() const { return headerView_->isHidden() ? 0 : headerView_->frame().maxY(); }

void TBSyncEmptyMessageView::setPictureName(const char* name) {
    setImageName(std::string(name));
    imageView()->setImage(nullptr);
}

void TBSyncEmptyMessageView::layoutSubviews() {
    setTitlePadding({24, 0, 0, 0});
    const double width = bounds().width();
    const gfx::Rect header = headerView_->frame();
    if (phoneLandscape(width)) {
        headerView_->setHidden(true);
        headerView_->setFrame({header.x(), -185, width, header.height()});
    } else {
        headerView_->setHidden(false);
        headerView_->setFrame({header.x(), 0, width, header.height()});
    }
    // The base centres its texts as one block: moved so that the block starts under the band.
    const gfx::Size room = bounds().size;
    const auto height = [&room](const ui::Label& label) {
        if (label.text().empty() || !label.font()) return 0.0;
        return gfx::measureText(label.text(), *label.font(), room, label.lineBreakMode()).height;
    };
    const double centred = (room.height - height(*titleLabel()) - height(*subtitleLabel())) * 0.5;
    const double offset = startY() - centred;
    if (std::abs(offset - yOffset()) > 0.01) setYOffset(offset);
    EmptyMessageView::layoutSubviews();
    layoutRegister();
}

void TBSyncEmptyMessageView::layoutRegister() {
    const gfx::Rect header = headerView_->frame();
    const gfx::Rect subtitle = subtitleLabel()->frame();
    double y;
    double textAlpha;
    if (keyboardShowing_) {
        y = phoneLandscape(bounds().width()) ? 112 : header.y() + (header.height() - 89) / 2;
        textAlpha = 0;
    } else {
        y = subtitle.maxY() + 20;
        textAlpha = 1;
    }
    for (const ui::View::Ptr& faded : {std::static_pointer_cast<ui::View>(imageView()),
                                       std::static_pointer_cast<ui::View>(titleLabel()),
                                       std::static_pointer_cast<ui::View>(subtitleLabel()),
                                       std::static_pointer_cast<ui::View>(headerView_->logoImageView())})
        if (faded) faded->setAlpha(textAlpha);

    const std::int32_t s = registrationStatus_;
    const bool typingStatus = s == TBSyncManager::StatusNotChecked || s == TBSyncManager::StatusNotRegistered ||
                              s == TBSyncManager::StatusAwaitingConfirmation;
    registerButton_->setAlpha(typingStatus && keyboardShowing_ ? 1 : 0);

    double fieldAlpha = 1;
    if (s == TBSyncManager::StatusRegistered || s == TBSyncManager::StatusUnavailable ||
        s == TBSyncManager::StatusJustCompleted)
        fieldAlpha = 0;
    if (s == TBSyncManager::StatusNotChecked && email_ && !email_->empty()) fieldAlpha = 0;
    textField_->setAlpha(fieldAlpha);

    textField_->setFrame({subtitle.x(), y, subtitle.width(), kControlHeight});
    const gfx::Rect button{subtitle.x(), y + kControlHeight + 5, subtitle.width(), kControlHeight};
    registerButton_->setFrame(button);
    spinnerView_->setFrame(button);
}

void TBSyncEmptyMessageView::keyboardWillShow() {
    keyboardShowing_ = true;
    ui::View::animateWithDuration(ui::Keyboard::kAnimationDuration, [this] { layoutRegister(); });
}

void TBSyncEmptyMessageView::keyboardDidHide() {
    keyboardShowing_ = false;
    ui::View::animateWithDuration(ui::Keyboard::kAnimationDuration, [this] { layoutRegister(); });
}

void TBSyncEmptyMessageView::didRegister() {
    textField_->resignFirstResponder();
    const std::string typed = textField_->text();
    if (typed.empty()) return;
    if (auto d = delegate()) d->syncEmptyMessage(*this, typed);
}

bool TBSyncEmptyMessageView::textFieldShouldReturn(ui::TextField&) {
    didRegister();
    return true;
}
