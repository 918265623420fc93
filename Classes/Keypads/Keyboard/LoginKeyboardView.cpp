#include "Classes/Keypads/Keyboard/LoginKeyboardView.h"

#include "External/libraries/Core/DeviceType.h"
#include "External/libraries/HXUI/HXTheme/HXTheme.h"
#include "External/libraries/HXUI/UIColor+HXUIColor_Hex.h"

#include <cmath>

FND_DEFINE_CLASS(LoginKeyboardView, "LoginKeyboardView", SecurityTypeView, c) {
    c.setter("setPanelImage:", &LoginKeyboardView::setPanelImage);
    c.setter("setTextfieldBackgroundImage:", &LoginKeyboardView::setTextfieldBackgroundImage);
    c.setter("setTextfieldPadding:", &LoginKeyboardView::setTextfieldPadding);
    c.setter("setAvatarFrame:", &LoginKeyboardView::setAvatarFrame);
    c.setter("setLedSize:", &LoginKeyboardView::setLedSize);
    c.setter("setPanelStartOffset:", &LoginKeyboardView::setPanelStartOffset);
    c.setter("setTextLabelTextAttributes:", &LoginKeyboardView::setTextLabelTextAttributes);
    c.setter("setPasswordTextAttributes:", &LoginKeyboardView::setPasswordTextAttributes);
}

LoginKeyboardView::LoginKeyboardView(gfx::Rect frame, std::weak_ptr<fnd::Object> delegate)
    : SecurityTypeView(frame), delegate_(std::move(delegate)) {
    setBackgroundColor(gfx::Color::clear());
    containerView_ = std::make_shared<ui::View>(bounds());
    containerView_->setBackgroundColor(gfx::Color::clear());
    containerView_->setUserInteractionEnabled(true);
    addSubview(containerView_);
    panelView_ = std::make_shared<ui::ImageView>(gfx::Rect());
    containerView_->addSubview(panelView_);
    textFieldBGView_ = std::make_shared<ui::ImageView>(gfx::Rect());
    containerView_->addSubview(textFieldBGView_);
    textField_ = std::make_shared<ui::TextField>(gfx::Rect());
    textField_->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    textField_->setSecureTextEntry(true);
    containerView_->addSubview(textField_);

    label_ = std::make_shared<ui::Label>(gfx::Rect());
    label_->setBackgroundColor(gfx::Color::clear());
    label_->setTextAlignment(ui::TextAlignment::Center);
    label_->setContentMode(ui::ViewContentMode::Center);
    label_->setTextColor(colorWithHexString("464646").value_or(gfx::Color::black()));
    label_->setShadowColor(colorWithHexString("c9c9c9"));
    label_->setShadowOffset({0, 1});
    label_->setFont(gfx::Font::boldSystemFont(14));
    label_->setUserInteractionEnabled(false);
    label_->setAlpha(0);
    containerView_->addSubview(label_);

    avatarContainerView_ = std::make_shared<ui::Button>();
    containerView_->addSubview(avatarContainerView_);
}

double LoginKeyboardView::keyboardAllowance() const {
    if (DeviceType::isiPadUI()) return bounds().width() > bounds().height() ? 350 : 260;
    return 215;
}

void LoginKeyboardView::layoutSubviews() {
    SecurityTypeView::layoutSubviews();
    const gfx::Rect b = bounds();
    containerView_->setFrame(b);
    const double k = keyboardAllowance();

    const gfx::Size panel = panelView_->image() ? panelView_->image()->size() : gfx::Size{};
    const gfx::Rect panelFrame{(b.width() - panel.width) / 2,
                               startY_ + std::round((b.height() - k - startY_ - panel.height) / 2) + panelYOffset_,
                               panel.width, panel.height};
    panelView_->setFrame(panelFrame);

    const double fieldBackground = textFieldBGView_->image() ? textFieldBGView_->image()->size().height : 0;
    const fnd::EdgeInsets& pad = textFieldPadding_;
    label_->setFrame({panelFrame.x(), panelFrame.y(), panelFrame.width(),
                      panelFrame.height() - pad.bottom - fieldBackground});
    const gfx::Rect bg{panelFrame.x() + pad.left, panelFrame.maxY() - fieldBackground - pad.bottom,
                       panelFrame.width() - pad.left - pad.right, fieldBackground};
    textFieldBGView_->setFrame(bg);

    const double u = textField_->font() ? textField_->font()->pointSize() / 2.5 : 0;
    // A borderless field's natural height is its font's line.
    const double fieldHeight = textField_->font() ? std::ceil(textField_->font()->lineHeight()) : 0;
    textField_->setFrame({bg.x() + u, bg.y() + (bg.height() - fieldHeight) / 2, bg.width() - 2 * u, fieldHeight});

    avatarContainerView_->setFrame({panelFrame.x() + avatarFrame_.x() + (panelFrame.width() - avatarFrame_.width()) / 2,
                                    panelFrame.y() + avatarFrame_.y(), avatarFrame_.width(), avatarFrame_.height()});
}

void LoginKeyboardView::setPanelImage(gfx::Image::Ptr image) {
    panelView_->setImage(std::move(image));
    setNeedsLayout();
}

void LoginKeyboardView::setTextfieldBackgroundImage(gfx::Image::Ptr image) {
    textFieldBGView_->setImage(std::move(image));
    setNeedsLayout();
}

void LoginKeyboardView::setTextfieldPadding(fnd::EdgeInsets padding) {
    textFieldPadding_ = padding;
    setNeedsLayout();
}

void LoginKeyboardView::setAvatarFrame(fnd::Rect frame) {
    avatarFrame_ = frame;
    setNeedsLayout();
}

void LoginKeyboardView::setPanelStartOffset(double offset) {
    panelYOffset_ = offset;
    setNeedsLayout();
}

void LoginKeyboardView::setStartY(double y) {
    startY_ = y;
    setNeedsLayout();
}

void LoginKeyboardView::setTextLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes) {
    if (attributes) HXTheme::applyTextAttributes(*attributes, *label_);
}

void LoginKeyboardView::setPasswordTextAttributes(std::shared_ptr<const HXTextAttributes> attributes) {
    if (attributes) HXTheme::applyTextAttributes(*attributes, *textField_);
    setNeedsLayout();
}
