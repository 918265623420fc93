#include "Classes/Keypads/iPad/KeypadChromeButton.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"

FND_DEFINE_CLASS(KeypadChromeButton, "KeypadChromeButton", ui::Button, c) {}

namespace {

struct Face {
    ui::Size size;
    const char* normal;
    const char* down;
};

// The faces by style: iPad first, then iPhone.
constexpr Face kPadFaces[] = {
    {{103, 111}, "ipad-keypad-chrome-key.png", "ipad-keypad-chrome-key-down.png"},
    {{103, 111}, "ipad-keypad-chrome-key-black.png", "ipad-keypad-chrome-key-black-down.png"},
    {{61, 66}, "ipad-keypad-chrome-key-small.png", "ipad-keypad-chrome-key-down-small.png"},
    {{62, 66}, "ipad-keypad-chrome-key-black-small.png", "ipad-keypad-chrome-key-black-down-small.png"},
};
constexpr Face kPhoneFaces[] = {
    {{94, 81}, "keypad-chrome-key.png", "keypad-chrome-key-down.png"},
    {{94, 81}, "keypad-chrome-black-key.png", "keypad-chrome-black-key-down.png"},
    {{94, 81}, "keypad-chrome-key.png", "keypad-chrome-key-down.png"},
    {{94, 81}, "keypad-chrome-black-key.png", "keypad-chrome-black-key-down.png"},
};
constexpr ui::Size kPhoneKeySize{94, 81};
// The small faces stretch between their rounded ends.
constexpr int kSmallLeftCap = 18;

bool isBlack(std::int32_t style) {
    return style == KeypadChromeButton::StyleBlack || style == KeypadChromeButton::StyleBlackSmall;
}

} // namespace

KeypadChromeButton::KeypadChromeButton(std::int32_t style) : style_(style) {
    const bool pad = DeviceType::isiPadUI();
    const bool known = style >= 0 && style <= 3;
    if (known) {
        const Face& face = (pad ? kPadFaces : kPhoneFaces)[style];
        setFrame({0, 0, face.size.width, face.size.height});
        auto normal = gfx::Image::named(face.normal);
        auto down = gfx::Image::named(face.down);
        if (pad && style >= StyleLightSmall) {
            if (normal) normal = normal->stretchable(kSmallLeftCap, 0);
            if (down) down = down->stretchable(kSmallLeftCap, 0);
        }
        setBackgroundImage(normal, ui::ControlStateNormal);
        setBackgroundImage(down, ui::ControlStateHighlighted);
        setBackgroundImage(down, ui::ControlStateSelected);
    } else if (!pad) {
        setFrame({0, 0, kPhoneKeySize.width, kPhoneKeySize.height});
    }
    setUserInteractionEnabled(true);
    setShowsTouchWhenHighlighted(false);

    const bool small = style == StyleLightSmall || style == StyleBlackSmall;
    label_ = std::make_shared<ui::FontFileLabel>(bounds());
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setTextAlignment(gfx::TextAlignment::Center);
    label_->setFontFile(kFontRole, pad ? (small ? 24 : 42) : 32);
    if (auto gradient = gfx::Image::named(pad ? "ipad-keypad-chrome-font-gradient.png" : "keypad-chrome-font-gradient.png"))
        label_->setTextColor(gfx::Color::pattern(gradient));
    if (isBlack(style)) {
        label_->setShadowColor(gfx::Color::rgb(0, 0, 0, 0.5));
        label_->setShadowOffset({0, -1});
    } else {
        label_->setShadowColor(gfx::Color::rgb(1, 1, 1, 0.5));
        label_->setShadowOffset({0, 1});
    }
    label_->setUserInteractionEnabled(false);
    addSubview(label_);
}

KeypadChromeButton::~KeypadChromeButton() = default;

void KeypadChromeButton::setStyleBlack(bool black) {
    if (!black) return;
    label_->setShadowColor(gfx::Color::rgb(0, 0, 0, 0.5));
    label_->setShadowOffset({0, -1});
}

ui::Rect KeypadChromeButton::titleRectForContentRect(const ui::Rect& contentRect) const {
    return {contentRect.midX(), contentRect.midY(), 0, 0};
}

void KeypadChromeButton::layoutSubviews() {
    ui::Button::layoutSubviews();
    label_->setFrame(bounds());
    label_->setText(titleForState(ui::ControlStateNormal).value_or(""));
}
