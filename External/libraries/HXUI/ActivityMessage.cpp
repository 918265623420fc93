#include "External/libraries/HXUI/ActivityMessage.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/ActivityMessageProgressBar.h"
#include "Platform/Foundation/NotificationCenter.h"
#include "Platform/Foundation/RunLoop.h"
#include "Platform/Graphics/Text.h"
#include "Platform/UIKit/Application.h"
#include "Platform/UIKit/Device.h"
#include "Platform/UIKit/Keyboard.h"
#include "Platform/UIKit/Look.h"
#include "Platform/UIKit/Screen.h"
#include "Platform/UIKit/ViewController.h"
#include "Platform/UIKit/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

FND_DEFINE_CLASS(ActivityMessage, "ActivityMessage", ui::View, c) {}

namespace {

constexpr const char* kHideSelector = "hide";
constexpr double kSquareSidePhone = 128;
constexpr double kSquareSidePad = 180;
constexpr double kWideWidth = 200;
constexpr double kWideHeight = 75;
constexpr double kIconSide = 64;
constexpr double kSpinnerSide = 64;
constexpr double kBarHeight = 30;
constexpr double kBarGap = 10;
constexpr double kFrameAnimationDuration = 0.2;
// The share of the message's width its texts may take.
constexpr double kTextWidthRatio = 0.9;
constexpr double kTextPadding = 16;

std::shared_ptr<ActivityMessage>& activityMessageInstance() {
    static std::shared_ptr<ActivityMessage> message;
    return message;
}

std::shared_ptr<ui::Window> activityMessageFirstWindow() {
    auto windows = ui::Application::sharedApplication().windows();
    return windows.empty() ? nullptr : windows.front();
}


std::shared_ptr<ui::Label> makeLabel(double fontSize) {
    auto label = std::make_shared<ui::Label>();
    label->setTextColor(gfx::Color::whiteColor());
    label->setFont(gfx::Font::boldSystemFont(fontSize));
    label->setTextAlignment(gfx::TextAlignment::Center);
    // A faint shadow only: the white text stands on the message's own dark plate.
    label->setShadowColor(gfx::Color(0, 0, 0, 0.25));
    label->setShadowOffset({1, 1});
    label->setBackgroundColor(gfx::Color::clear());
    label->setOpaque(false);
    return label;
}

// The label's text size, no wider than the limit and no taller than its lines.
gfx::Size fittedSize(const ui::Label& label, double limit) {
    const int lines = std::max(1, label.numberOfLines());
    const double height = label.font()->lineHeight() * lines;
    const gfx::Size s = label.sizeThatFits({limit, height});
    return {std::min(std::ceil(s.width), limit), std::min(std::ceil(s.height), std::ceil(height))};
}

} // namespace

const std::shared_ptr<ActivityMessage>& ActivityMessage::currentMessage() {
    if (!activityMessageInstance()) activityMessageInstance() = std::make_shared<ActivityMessage>();
    return activityMessageInstance();
}

void ActivityMessage::resetForTesting() {
    if (auto message = std::move(activityMessageInstance())) {
        message->cancelPendingHide();
        message->removeFromSuperview();
    }
}

ActivityMessage::ActivityMessage() {
    // Dark enough to carry white text over light screens too, still letting the screen show through.
    setBackgroundColor(ui::look::color("HUDColor").withAlpha(ui::look::metric("HUDAlpha")));
    setOpaque(false);
    setAlpha(0);
    layer()->setCornerRadius(10);
    // A faint light rim keeps the plate apart from dark screens of nearly its colour.
    layer()->setBorderWidth(1);
    layer()->setBorderColor(gfx::Color::white(1, 0.14));
    setUserInteractionEnabled(false);
    setAutoresizesSubviews(true);
    setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin | ui::ViewAutoresizingFlexibleRightMargin |
                        ui::ViewAutoresizingFlexibleTopMargin | ui::ViewAutoresizingFlexibleBottomMargin);
    updateFrame();
    setProperRotation(false);

    auto& center = fnd::NotificationCenter::defaultCenter();
    center.addObserver(this, ui::KeyboardWillShowNotification, nullptr,
                       [this](const fnd::Notification&) { keyboardVisible_ = true; });
    center.addObserver(this, ui::KeyboardDidHideNotification, nullptr,
                       [this](const fnd::Notification&) { keyboardVisible_ = false; });
    center.addObserver(this, ui::DeviceOrientationDidChangeNotification, nullptr,
                       [this](const fnd::Notification&) { setProperRotation(true); });
    // The device turns before the interface does (or without it, where the screen may not turn):
    // the message follows the interface when it has turned.
    center.addObserver(this, ui::ApplicationDidChangeStatusBarOrientationNotification, nullptr,
                       [this](const fnd::Notification&) { setProperRotation(true); });
}

ActivityMessage::~ActivityMessage() {
    fnd::NotificationCenter::defaultCenter().removeObserver(this);
    cancelPendingHide();
}

gfx::Image::Ptr ActivityMessage::imageForIconType(int iconType) {
    static constexpr std::array<const char*, 10> kNames = {
        "activity-icon-done.png",          "activity-icon-process.png",   "activity-icon-list.png",
        "activity-icon-grid.png",          "activity-icon-list-grid.png", "activity-icon-thumb-up.png",
        "activity-icon-key.png",           "activity-icon-delete.png",    "activity-icon-documents.png",
        "activity-icon-documents-plus.png"};
    if (iconType < 0 || iconType >= int(kNames.size())) return nullptr;
    return gfx::Image::named(kNames[std::size_t(iconType)]);
}

// Display operations.

void ActivityMessage::displayActivity(const std::string& text) {
    displaySize_ = DisplaySquare;
    clearCenterMessage();
    setIcon(nullptr);
    setSubMessage(text);
    setSpinnerShown(true);
    setProgress(-1);
    present();
}

void ActivityMessage::displayProgress(double progress, const std::string& text, bool hideOnComplete) {
    displaySize_ = DisplayWide;
    clearCenterMessage();
    setIcon(nullptr);
    setSubMessage(text);
    setSpinnerShown(false);
    setProgress(progress);
    present();
    if (progress >= 1 && hideOnComplete) hideAfterDelay(kDefaultHideDelay);
}

void ActivityMessage::displayCompleted(const std::string& text, double delay) {
    if (delay == -1) {
        hide();
        return;
    }
    if (delay <= 0) delay = kDefaultHideDelay;
    displaySize_ = DisplaySquare;
    clearCenterMessage();
    setIcon(imageForIconType(IconDone));
    setSubMessage(text);
    setSpinnerShown(false);
    setProgress(-1);
    present();
    hideAfterDelay(delay);
}

void ActivityMessage::displayInfo(const std::string& text, int iconType, double delay) {
    if (delay <= 0) delay = kDefaultHideDelay;
    displaySize_ = DisplaySquare;
    clearCenterMessage();
    setIcon(imageForIconType(iconType));
    setSubMessage(text);
    setSpinnerShown(false);
    setProgress(-1);
    present();
    hideAfterDelay(delay);
}

void ActivityMessage::displayInfo(const std::string& text, int iconType, bool expectKeyboard) {
    if (expectKeyboard) keyboardVisible_ = true;
    displayInfo(text, iconType, kInfoHideDelay);
}

// Showing and hiding.

void ActivityMessage::present() {
    if (superview())
        persist();
    else
        show();
}

void ActivityMessage::show() {
    updateFrame();
    setNeedsLayout();
    layoutIfNeeded();
    if (!superview()) {
        auto window = activityMessageFirstWindow();
        if (!window) return;
        window->addSubview(sharedSelf<View>());
    }
    shownWithKeyboard_ = keyboardVisible_;
    cancelPendingHide();
    setProperRotation(false);
    animateWithDuration(kShowDuration, [this] { setAlpha(1); });
}

void ActivityMessage::persist() {
    animateWithDuration(kFrameAnimationDuration, [this] { updateFrame(); });
    setProperRotation(false);
    setNeedsLayout();
    layoutIfNeeded();
    cancelPendingHide();
    animateWithDuration(kPersistDuration, 0, ui::ViewAnimationOptionBeginFromCurrentState,
                        [this] { setAlpha(1); });
}

void ActivityMessage::hide() {
    std::weak_ptr<ActivityMessage> weak = sharedSelf<ActivityMessage>();
    animateWithDuration(
        kHideDuration, [this] { setAlpha(0); },
        [weak](bool) {
            // A display operation during the fade brought the message back.
            if (auto self = weak.lock(); self && self->alpha() <= 0) self->removeFromSuperview();
        });
}

void ActivityMessage::hideAfterDelay(double seconds) {
    std::weak_ptr<ActivityMessage> weak = sharedSelf<ActivityMessage>();
    fnd::RunLoop::main().performAfterDelay(seconds, this, kHideSelector, {}, [weak] {
        if (auto self = weak.lock()) self->hide();
    });
}

void ActivityMessage::cancelPendingHide() {
    fnd::RunLoop::main().cancelPreviousPerformRequests(this, kHideSelector);
}

// Geometry.

void ActivityMessage::updateFrame() {
    double w = kWideWidth, h = kWideHeight;
    if (displaySize_ == DisplaySquare) w = h = DeviceType::isiPadUI() ? kSquareSidePad : kSquareSidePhone;
    auto window = activityMessageFirstWindow();
    const gfx::Rect area = window ? window->bounds() : ui::Screen::mainScreen()->bounds();
    // Wider than its base size when the text needs it, so a short phrase stays on one line; never
    // more than twice the base nor closer than the content margin to the window's edges. Longer
    // texts wrap onto the second line the label allows.
    if (subMessageLabel_ && !subMessageLabel_->text().empty()) {
        // The text with room either side: the label's share of the width, and at least the
        // message's own padding.
        const double text = gfx::measureText(subMessageLabel_->text(), *subMessageLabel_->font()).width;
        const double oneLine = std::ceil(std::max(text / kTextWidthRatio, text + 2 * kTextPadding)) + 2;
        const double margin =
            ui::look::metric(DeviceType::isiPadUI() ? "ContentMarginPad" : "ContentMarginPhone");
        const double widest = std::min(2 * w, std::min(area.width(), area.height()) - 2 * margin);
        w = std::max(w, std::min(oneLine, widest));
    }
    // Size and place without touching the turn: a resize of a message already showing sideways
    // would otherwise turn it upright and back, visibly, while the resize animates.
    const gfx::Rect placed(std::round(area.width() / 2 - w / 2), std::round(area.height() / 2 - h / 2), w, h);
    setBounds(gfx::Rect(bounds().origin, placed.size));
    setCenter({placed.midX(), placed.midY()});
}

void ActivityMessage::setProperRotation(bool animated) {
    // The message lies on the window, which keeps the portrait screen's axes; it takes the turn
    // that the interface itself has for the status bar's orientation, so it reads as upright as
    // the screen under it.
    const auto rotation =
        ui::ViewController::rotationTransform(ui::Application::sharedApplication().statusBarOrientation());
    if (animated)
        animateWithDuration(0.3, [this, rotation] { setTransform(rotation); });
    else
        setTransform(rotation);
    applyKeyboardTranslation();
}

void ActivityMessage::applyKeyboardTranslation() {
    if (!shownWithKeyboard_) return;
    if (DeviceType::isiPadUI() && !ui::isLandscape(ui::Application::sharedApplication().statusBarOrientation()))
        return;
    // Up in the interface's orientation: the translation is taken in the turned space.
    setTransform(transform().translated(0, -kKeyboardLift));
}

// Content.

void ActivityMessage::setCenterMessage(const std::string& text) {
    if (text.empty()) return clearCenterMessage();
    if (!centerMessageLabel_) {
        centerMessageLabel_ = makeLabel(40);
        centerMessageLabel_->setAdjustsFontSizeToFitWidth(true);
        const gfx::Rect b = bounds();
        centerMessageLabel_->setFrame(gfx::Rect(12, std::round(b.height() / 2 - 25), b.width() - 24, 50));
        addSubview(centerMessageLabel_);
    }
    centerMessageLabel_->setText(text);
    setNeedsLayout();
}

void ActivityMessage::clearCenterMessage() {
    if (!centerMessageLabel_) return;
    centerMessageLabel_->removeFromSuperview();
    centerMessageLabel_.reset();
    setNeedsLayout();
}

void ActivityMessage::setSubMessage(const std::string& text) {
    if (!subMessageLabel_) {
        subMessageLabel_ = makeLabel(17);
        subMessageLabel_->setNumberOfLines(2);
        subMessageLabel_->setAdjustsFontSizeToFitWidth(false);
        subMessageLabel_->setAutoresizingMask(ui::ViewAutoresizingFlexibleLeftMargin |
                                              ui::ViewAutoresizingFlexibleWidth);
        addSubview(subMessageLabel_);
    }
    subMessageLabel_->setText(text);
    setNeedsLayout();
}

void ActivityMessage::setIcon(gfx::Image::Ptr icon) {
    if (!icon) {
        if (centerIconView_) centerIconView_->removeFromSuperview();
        centerIconView_.reset();
        setNeedsLayout();
        return;
    }
    if (!centerIconView_) {
        centerIconView_ = std::make_shared<ui::ImageView>(gfx::Rect(0, 0, kIconSide, kIconSide));
        centerIconView_->setContentMode(ui::ViewContentMode::Center);
        addSubview(centerIconView_);
    }
    centerIconView_->setImage(std::move(icon));
    setNeedsLayout();
}

void ActivityMessage::setSpinnerShown(bool shown) {
    if (!shown) {
        if (spinner_) {
            spinner_->stopAnimating();
            spinner_->removeFromSuperview();
        }
        spinner_.reset();
        setNeedsLayout();
        return;
    }
    if (!spinner_) {
        spinner_ = std::make_shared<ui::ActivityIndicatorView>(ui::ActivityIndicatorViewStyle::WhiteLarge);
        addSubview(spinner_);
    }
    spinner_->startAnimating();
    setNeedsLayout();
}

void ActivityMessage::setProgress(double progress) {
    if (progress < 0) {
        if (progressView_) progressView_->removeFromSuperview();
        progressView_.reset();
        setNeedsLayout();
        return;
    }
    if (!progressView_) {
        progressView_ =
            std::make_shared<ActivityMessageProgressBar>(gfx::Rect(0, 0, bounds().width(), kBarHeight));
        progressView_->sizeToFit();
        addSubview(progressView_);
    }
    progressView_->setProgress(progress, progress > progressView_->progress());
    setNeedsLayout();
}

void ActivityMessage::layoutSubviews() {
    const gfx::Rect b = bounds();
    const double W = b.width(), H = b.height();
    const double limit = kTextWidthRatio * W;

    if (spinner_) spinner_->setFrame(gfx::Rect(0, 0, kSpinnerSide, kSpinnerSide));
    for (auto* label : {&centerMessageLabel_, &subMessageLabel_})
        if (*label) {
            const gfx::Size s = fittedSize(**label, limit);
            (*label)->setFrame(gfx::Rect((*label)->frame().origin, s));
        }

    ui::View* top = centerMessageLabel_ ? static_cast<ui::View*>(centerMessageLabel_.get())
                    : centerIconView_   ? static_cast<ui::View*>(centerIconView_.get())
                                        : static_cast<ui::View*>(spinner_.get());
    ui::View* bottom = subMessageLabel_.get();
    double gap = 0;
    if (progressView_) {
        progressView_->setFrame(gfx::Rect(0, 0, limit, kBarHeight));
        progressView_->sizeToFit();
        top = subMessageLabel_.get();
        bottom = progressView_.get();
        gap = kBarGap;
    }

    const double topHeight = top ? top->frame().height() : 0;
    const double bottomHeight = bottom ? bottom->frame().height() : 0;
    const double topY = (H - (gap + topHeight + bottomHeight)) / 2;
    auto place = [W](ui::View* v, double y) {
        if (!v) return;
        const gfx::Size s = v->frame().size;
        v->setFrame(gfx::Rect((W - s.width) / 2, y, s.width, s.height));
    };
    place(top, topY);
    place(bottom, topY + topHeight + gap);
}
