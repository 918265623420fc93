#include "Classes/Keypads/iPad/KeypadChromeKeypadView.h"

#include "External/libraries/Core/DeviceType.h"
#include "Platform/Foundation/ClassRegistry.h"
#include "Platform/Foundation/Format.h"

#include <cmath>

FND_DEFINE_CLASS(KeypadChromeKeypadView, "KeypadChromeKeypadView", ui::View, c) {}

KeypadChromeKeypadView::KeypadChromeKeypadView(ui::Rect frame, bool withAvatar) : ui::View(frame) {
    setUserInteractionEnabled(true);
    if (withAvatar) createAvatarContainer();
}

KeypadChromeKeypadView::~KeypadChromeKeypadView() = default;

void KeypadChromeKeypadView::createAvatarContainer() {
    if (avatarContainerView_) return;
    avatarContainerView_ = std::make_shared<ui::Button>();
    avatarContainerView_->setUserInteractionEnabled(true);
    layoutAvatar();
    addSubview(avatarContainerView_);
}

void KeypadChromeKeypadView::layoutAvatar() {
    if (!avatarContainerView_) return;
    const double width = bounds().width();
    if (DeviceType::isiPadUI()) {
        // Whole points, taking in every part of a point the avatar reaches.
        const double x = (width - 104) / 2 - 1;
        const double left = std::floor(x);
        avatarContainerView_->setFrame({left, 4, std::ceil(x + 104) - left, 121});
    } else {
        avatarContainerView_->setFrame({(width - 60) / 2 + 1, 2, 60, 73.2});
    }
}

std::shared_ptr<KeypadChromeButton> KeypadChromeKeypadView::addKey(const std::string& title, int tag,
                                                                   ui::Point& origin) {
    auto key = std::make_shared<KeypadChromeButton>(KeypadChromeButton::StyleLight);
    const ui::Size size = key->frame().size;
    key->setFrame({origin.x, origin.y, size.width, size.height});
    key->setTitle(title, ui::ControlStateNormal);
    key->setTag(tag);
    key->addTarget(fnd::TargetAction(sharedSelf<KeypadChromeKeypadView>(), "keypadButtonPressed:",
                                     &KeypadChromeKeypadView::keypadButtonPressed),
                   ui::ControlEventTouchUpInside);
    addSubview(key);
    origin.x += size.width + buttonSpacing_.width;
    return key;
}

void KeypadChromeKeypadView::createKeypadButtons() {
    ui::Point origin{buttonMargin_.width, buttonMargin_.height};
    for (int digit = 1; digit <= 9; ++digit) {
        auto key = addKey(fnd::format("%i", digit), digit, origin);
        if (digit % 3 == 0) {
            origin.x = buttonMargin_.width;
            origin.y += key->frame().height() + buttonSpacing_.height;
        }
    }
    auto back = addKey("", kBackTag, origin);
    back->setImage(gfx::Image::named(DeviceType::isiPadUI() ? "ipad-keypad-chrome-key-back" : "keypad-chrome-back"),
                   ui::ControlStateNormal);
    addKey("0", kZeroTag, origin);
    addKey("", kBlankTag, origin);
}

void KeypadChromeKeypadView::keypadButtonPressed(ui::Button* key) {
    auto delegate = delegate_.lock();
    if (!key || !delegate) return;
    if (avatarButton_ && key == avatarButton_.get())
        delegate->accountsPressed();
    else
        delegate->keypadPressed(key->tag());
}

void KeypadChromeKeypadView::layoutSubviews() {
    layoutAvatar();
    if (auto parent = superview()) parent->bringSubviewToFront(sharedSelf<KeypadChromeKeypadView>());
}

void KeypadChromeKeypadView::touchesBegan(const ui::TouchSet&, const ui::Event*) {}
void KeypadChromeKeypadView::touchesMoved(const ui::TouchSet&, const ui::Event*) {}
void KeypadChromeKeypadView::touchesEnded(const ui::TouchSet&, const ui::Event*) {}
void KeypadChromeKeypadView::touchesCancelled(const ui::TouchSet&, const ui::Event*) {}
