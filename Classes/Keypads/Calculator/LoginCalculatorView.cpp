#include "Classes/Keypads/Calculator/LoginCalculatorView.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXTheme/Containers/HXThemeBundle.h"
#include "External/libraries/UIKit/UI Categories/UIImage+Extension.h"

FND_DEFINE_CLASS(LoginCalculatorView, "LoginCalculatorView", SecurityTypeView, c) {
    c.setter("setAvatarFrame:", &LoginCalculatorView::setAvatarFrame);
}

namespace {

struct KeySpec {
    const char* title;
    int tag;
    int style;
};

// Row by row; the operator captions are the division, multiplication and minus signs.
constexpr KeySpec kKeys[] = {
    {"7", 7, LoginCalculatorButton::StyleDigit},
    {"8", 8, LoginCalculatorButton::StyleDigit},
    {"9", 9, LoginCalculatorButton::StyleDigit},
    {"\u00F7", LoginCalculatorView::TagDivide, LoginCalculatorButton::StyleOperator},
    {"4", 4, LoginCalculatorButton::StyleDigit},
    {"5", 5, LoginCalculatorButton::StyleDigit},
    {"6", 6, LoginCalculatorButton::StyleDigit},
    {"\u00D7", LoginCalculatorView::TagMultiply, LoginCalculatorButton::StyleOperator},
    {"1", 1, LoginCalculatorButton::StyleDigit},
    {"2", 2, LoginCalculatorButton::StyleDigit},
    {"3", 3, LoginCalculatorButton::StyleDigit},
    {"\u2212", LoginCalculatorView::TagMinus, LoginCalculatorButton::StyleOperator},
    {"0", 0, LoginCalculatorButton::StyleDigit},
    {".", LoginCalculatorView::TagPoint, LoginCalculatorButton::StyleOperator},
    {"+", LoginCalculatorView::TagPlus, LoginCalculatorButton::StyleOperator},
    {"=", LoginCalculatorView::TagEquals, LoginCalculatorButton::StyleOperator},
    {"clear", LoginCalculatorView::TagClear, LoginCalculatorButton::StyleClear},
    {"enter", LoginCalculatorView::TagEnter, LoginCalculatorButton::StyleEnter},
};

void sendKey(const std::weak_ptr<LoginCalculatorViewDelegate>& to, int tag) {
    auto delegate = to.lock();
    if (!delegate) return;
    if (tag >= 0 && tag <= 9) return delegate->numberKey(tag);
    switch (tag) {
    case LoginCalculatorView::TagPlus: return delegate->functionPlus();
    case LoginCalculatorView::TagMinus: return delegate->functionMinus();
    case LoginCalculatorView::TagMultiply: return delegate->functionMultiply();
    case LoginCalculatorView::TagDivide: return delegate->functionDivide();
    case LoginCalculatorView::TagEquals: return delegate->functionEquals();
    case LoginCalculatorView::TagPoint: return delegate->functionDecimalPoint();
    case LoginCalculatorView::TagClear: return delegate->functionClear();
    case LoginCalculatorView::TagEnter: return delegate->functionEnter();
    default: return;
    }
}

} // namespace

LoginCalculatorView::LoginCalculatorView(gfx::Rect frame, std::weak_ptr<LoginCalculatorViewDelegate> delegate,
                                         std::shared_ptr<HXThemeBundle> theme)
    : SecurityTypeView(frame), delegate_(std::move(delegate)), theme_(std::move(theme)) {
    setBackgroundColor(gfx::Color::clear());
    const auto caseColor = theme_ ? theme_->colorForConstant("BackgroundColor") : std::nullopt;

    bgView_ = std::make_shared<ui::ImageView>(bounds());
    bgView_->setContentMode(ui::ViewContentMode::Top);
    bgView_->setClipsToBounds(true);
    bgView_->setBackgroundColor(caseColor);
    addSubview(bgView_);

    containerView_ = std::make_shared<ui::View>(bounds());
    containerView_->setUserInteractionEnabled(true);
    addSubview(containerView_);

    lcdBackPanel_ = std::make_shared<ui::ImageView>(gfx::Rect());
    containerView_->addSubview(lcdBackPanel_);
    lcdBackDigitsView_ = std::make_shared<LoginCalculatorDigitView>();
    lcdBackDigitsView_->styleForBackground();
    containerView_->addSubview(lcdBackDigitsView_);
    digitsView_ = std::make_shared<LoginCalculatorDigitView>();
    containerView_->addSubview(digitsView_);
    // The display glass is dark in this family, so the digits are lit rather than printed.
    if (auto lit = theme_ ? theme_->colorForConstant("DisplayTextColor") : std::nullopt) {
        digitsView_->digitsLabel()->setTextColor(*lit);
        lcdBackDigitsView_->digitsLabel()->setTextColor(lit->withAlpha(0.06));
    }

    avatarContainerView_ = std::make_shared<ui::Button>();
    containerView_->addSubview(avatarContainerView_);

    for (const KeySpec& spec : kKeys) {
        auto key = std::make_shared<LoginCalculatorButton>(spec.style, theme_);
        key->setTag(spec.tag);
        key->label()->setText(spec.title);
        // The key is its own target, so a press needs nothing of this view but the delegate.
        std::function<void(LoginCalculatorButton&, fnd::Object*)> pressed =
            [to = delegate_](LoginCalculatorButton& button, fnd::Object*) { sendKey(to, button.tag()); };
        key->addTarget(fnd::TargetAction(key, "keypadButtonPressed:", std::move(pressed)),
                       ui::ControlEventTouchUpInside);
        containerView_->addSubview(key);
        buttons_.push_back(key);
    }
}

void LoginCalculatorView::keypadButtonPressed(ui::Control* sender) {
    auto* key = dynamic_cast<LoginCalculatorButton*>(sender);
    if (!key) return;
    for (const auto& button : buttons_)
        if (button.get() == key) return sendKey(delegate_, key->tag());
}

void LoginCalculatorView::setAvatarFrame(fnd::Rect frame) {
    avatarFrame_ = frame;
    setNeedsLayout();
}

void LoginCalculatorView::setInSettings(bool inSettings) {
    inSettings_ = inSettings;
    setNeedsLayout();
}

void LoginCalculatorView::setKeysEnabled(bool enabled) {
    for (const auto& key : buttons_) key->setUserInteractionEnabled(enabled);
}

bool LoginCalculatorView::hasAvatar() const {
    auto delegate = delegate_.lock();
    return delegate && delegate->withAvatar();
}

gfx::Image::Ptr LoginCalculatorView::themeImage(const char* name) const {
    return theme_ ? theme_->imageNamed(name) : nullptr;
}

gfx::Image::Ptr LoginCalculatorView::backgroundImage() const {
    if (hasAvatar()) return themeImage("calculator-avatar-bg.png");
    return themeImage(DeviceType::isTalliPhone() ? "calculator-bg.png" : "calculator-bg-480.png");
}

gfx::Image::Ptr LoginCalculatorView::displayImage() const {
    return themeImage(hasAvatar() ? "calculator-avatar-led.png" : "calculator-led.png");
}

void LoginCalculatorView::setMargins() {
    const bool tall = DeviceType::isTalliPhone();
    buttonMargin_ = {13, 140};
    buttonSpacing_ = {3, 4};
    containerStartY_ = inSettings_ ? 64 : 20;
    if (hasAvatar()) {
        buttonMargin_.height += tall ? 6 : 3;
        if (!tall) containerStartY_ -= 7;
    } else if (inSettings_ && !tall) {
        containerStartY_ -= 10;
        buttonMargin_.height -= 20;
        buttonSpacing_.height = 0;
    } else if (!tall) {
        buttonMargin_.height -= 12;
    }
}

void LoginCalculatorView::layoutSubviews() {
    SecurityTypeView::layoutSubviews();
    setMargins();
    const gfx::Rect b = bounds();
    // The pictures follow whether the screen shows an avatar, which the delegate may change.
    bgView_->setImage(backgroundImage());
    lcdBackPanel_->setImage(displayImage());

    containerView_->setFrame({0, containerStartY_, b.width(), b.height() - containerStartY_});
    bgView_->setFrame(containerView_->frame());

    const gfx::Size lcd = lcdBackPanel_->image() ? lcdBackPanel_->image()->size() : gfx::Size{};
    lcdBackPanel_->setFrame(RectMakeRounded((b.width() - lcd.width) / 2 - 1, 19, lcd.width, lcd.height));
    avatarContainerView_->setFrame({avatarFrame_.x() + (b.width() - avatarFrame_.width()) / 2, avatarFrame_.y(),
                                    avatarFrame_.width(), avatarFrame_.height()});
    lcdBackDigitsView_->setFrame({11, 16, 274, 60});
    digitsView_->setFrame({11, 16, 274, 60});

    double x = buttonMargin_.width, y = buttonMargin_.height;
    for (std::size_t i = 0; i < 16 && i < buttons_.size(); ++i) {
        const auto& key = buttons_[i];
        const gfx::Size size = key->frame().size;
        key->setFrame({x, y, size.width, size.height});
        x += size.width + buttonSpacing_.width;
        if (i % 4 == 3) {
            x = buttonMargin_.width;
            y += size.height + buttonSpacing_.height;
        }
    }
    if (buttons_.size() == 18) {
        const gfx::Size clear = buttons_[16]->frame().size, enter = buttons_[17]->frame().size;
        buttons_[16]->setFrame({buttonMargin_.width, y, clear.width, clear.height});
        buttons_[17]->setFrame({b.width() - buttonMargin_.width - enter.width, y, enter.width, enter.height});
    }
    placeDisplay();
}
