#pragma once
// The calculator's face: case, display window with its unlit and lit digits, the avatar's slot
// and eighteen keys (digits, the four operations, point, equals, clear and enter), laid out for
// the iPhone frame; iPadLoginCalculatorView lays them out for the iPad.
//
// Main thread only.

#include "Classes/Keypads/Calculator/LoginCalculatorButton.h"
#include "Classes/Keypads/Calculator/LoginCalculatorDigitView.h"
#include "Classes/Keypads/Calculator/LoginCalculatorViewDelegate.h"
#include "Classes/Keypads/Shared/SecurityTypeView.h"
#include "Platform/UIKit/Button.h"
#include "Platform/UIKit/ImageView.h"

#include <memory>
#include <vector>

class HXThemeBundle;

class LoginCalculatorView : public SecurityTypeView {
    FND_OBJECT()
public:
    // Key tags beyond the digits 0-9.
    enum Tag : int {
        TagDivide = 10,
        TagMultiply = 11,
        TagMinus = 12,
        TagPoint = 13,
        TagPlus = 14,
        TagEquals = 15,
        TagClear = 16,
        TagEnter = 17,
    };

    LoginCalculatorView(gfx::Rect frame, std::weak_ptr<LoginCalculatorViewDelegate> delegate,
                        std::shared_ptr<HXThemeBundle> theme);

    // Sends the key's operation to the delegate; a sender that is no key of ours is ignored.
    void keypadButtonPressed(ui::Control* sender);

    // Appearance setter.
    void setAvatarFrame(fnd::Rect frame);
    fnd::Rect avatarFrame() const { return avatarFrame_; }

    const std::shared_ptr<ui::View>& containerView() const { return containerView_; }
    const std::shared_ptr<ui::ImageView>& bgView() const { return bgView_; }
    const std::shared_ptr<ui::ImageView>& lcdBackPanel() const { return lcdBackPanel_; }
    const std::shared_ptr<LoginCalculatorDigitView>& lcdBackDigitsView() const { return lcdBackDigitsView_; }
    const std::shared_ptr<LoginCalculatorDigitView>& digitsView() const { return digitsView_; }
    const std::vector<std::shared_ptr<LoginCalculatorButton>>& buttons() const { return buttons_; }
    const std::shared_ptr<ui::Button>& avatarContainerView() const { return avatarContainerView_; }
    fnd::Size buttonMargin() const { return buttonMargin_; }
    fnd::Size buttonSpacing() const { return buttonSpacing_; }
    double containerStartY() const { return containerStartY_; }
    bool inSettings() const { return inSettings_; }
    void setInSettings(bool inSettings);
    const fnd::EdgeInsets& lcdPadding() const { return lcdPadding_; }
    void setLcdPadding(fnd::EdgeInsets padding) { lcdPadding_ = padding; }
    const std::shared_ptr<HXThemeBundle>& theme() const { return theme_; }
    void setTheme(std::shared_ptr<HXThemeBundle> theme) { theme_ = std::move(theme); }

    // Every key takes touches, or none does.
    void setKeysEnabled(bool enabled);

protected:
    // Margins, spacing and the container's top for the frame, the avatar and the settings bar.
    virtual void setMargins();
    // Places the display window and digits after the keys; the iPhone keeps them where layout put them.
    virtual void placeDisplay() {}
    void layoutSubviews() override;
    bool hasAvatar() const;
    // The calculator theme's picture; none without a theme.
    gfx::Image::Ptr themeImage(const char* name) const;
    // The background and display pictures for this frame and avatar.
    virtual gfx::Image::Ptr backgroundImage() const;
    virtual gfx::Image::Ptr displayImage() const;

    fnd::Size buttonMargin_;
    fnd::Size buttonSpacing_;
    double containerStartY_ = 0;
    fnd::EdgeInsets lcdPadding_;

private:
    std::shared_ptr<ui::View> containerView_;
    std::shared_ptr<ui::ImageView> bgView_;
    std::shared_ptr<ui::ImageView> lcdBackPanel_;
    std::shared_ptr<LoginCalculatorDigitView> lcdBackDigitsView_;
    std::shared_ptr<LoginCalculatorDigitView> digitsView_;
    std::vector<std::shared_ptr<LoginCalculatorButton>> buttons_;
    std::shared_ptr<ui::Button> avatarContainerView_;
    fnd::Rect avatarFrame_;
    std::weak_ptr<LoginCalculatorViewDelegate> delegate_;
    bool inSettings_ = false;
    std::shared_ptr<HXThemeBundle> theme_;
    bool built_ = false;
};
