#pragma once
// The keyboard password's face: a themed panel with the avatar's slot above a secure text field,
// centred in the space the keyboard leaves.
//
// Main thread only.

#include "Classes/Keypads/Shared/SecurityTypeView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"
#include "Platform/UIKit/Label.h"
#include "Platform/UIKit/TextField.h"

#include <memory>

struct HXTextAttributes;

class LoginKeyboardView : public SecurityTypeView {
    FND_OBJECT()
public:
    LoginKeyboardView(gfx::Rect frame, std::weak_ptr<fnd::Object> delegate);

    // Appearance setters.
    void setPanelImage(gfx::Image::Ptr image);
    void setTextfieldBackgroundImage(gfx::Image::Ptr image);
    void setTextfieldPadding(fnd::EdgeInsets padding);
    void setAvatarFrame(fnd::Rect frame);
    void setLedSize(fnd::Size size) { ledSize_ = size; }
    void setPanelStartOffset(double offset);
    void setTextLabelTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);
    void setPasswordTextAttributes(std::shared_ptr<const HXTextAttributes> attributes);

    const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<ui::ImageView>& panelView() const { return panelView_; }
    const std::shared_ptr<ui::ImageView>& textFieldBGView() const { return textFieldBGView_; }
    const std::shared_ptr<ui::TextField>& textField() const { return textField_; }
    const std::shared_ptr<ui::Label>& label() const { return label_; }
    const std::shared_ptr<ui::Button>& avatarContainerView() const { return avatarContainerView_; }
    const fnd::EdgeInsets& textFieldPadding() const { return textFieldPadding_; }
    fnd::Rect avatarFrame() const { return avatarFrame_; }
    double panelYOffset() const { return panelYOffset_; }
    fnd::Size ledSize() const { return ledSize_; }
    double startY() const { return startY_; }
    void setStartY(double y);
    bool showPasswordManagerButton() const { return showPasswordManagerButton_; }
    void setShowPasswordManagerButton(bool show) { showPasswordManagerButton_ = show; }

    // The keyboard's height on this frame and orientation, which the panel keeps clear of.
    double keyboardAllowance() const;

protected:
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::ImageView> panelView_;
    std::shared_ptr<ui::ImageView> textFieldBGView_;
    std::shared_ptr<ui::TextField> textField_;
    std::shared_ptr<ui::Label> label_;
    std::shared_ptr<ui::Button> avatarContainerView_;
    fnd::EdgeInsets textFieldPadding_;
    fnd::Rect avatarFrame_;
    std::weak_ptr<fnd::Object> delegate_;
    double panelYOffset_ = 0;
    fnd::Size ledSize_;
    double startY_ = 0;
    bool showPasswordManagerButton_ = false;
};
